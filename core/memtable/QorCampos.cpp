/*
 * Helpers for TQorCampo field descriptions: which types get a memory column, clearing a field or
 * setting its default by type, describing the "id" key and detail column lists, filling blank
 * aliases, and TQorValoresCampos, which snapshots each field's values for a later restore. The
 * snapshot keeps one entry per field in list order, so Restaurar pairs it with the list by
 * position.
 */
#include "QorCampos.h"

// Seven types have a memory column; any other type returns false.
bool TieneColumnaEnMemoria(TQorTipoCampo tipo)
{
    switch (tipo) {
    case TQorTipoCampo::wvInteger:
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvDate:
    case TQorTipoCampo::wvBoolean:
    case TQorTipoCampo::wvFloat:
    case TQorTipoCampo::wvLongText:
    case TQorTipoCampo::wvDateTime:
        return true;
    default:
        return false;
    }
}

void VaciarValorCampo(TQorCampo &campo)
{
    switch (campo.TTipoCampo) {
    case TQorTipoCampo::wvInteger:
        campo.IValor = 0;
        break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
        campo.SValor.clear();
        break;
    case TQorTipoCampo::wvDate:
        // A cleared date reads today, not a null date, and a cleared date-time reads today at
        // midnight.
        campo.DValor = QDate::currentDate();
        break;
    case TQorTipoCampo::wvBoolean:
        // A cleared record's switches read true, as records cleared by
        // earlier versions of Corvena did (stored data relies on it).
        campo.BValor = true;
        break;
    case TQorTipoCampo::wvFloat:
        campo.FValor = 0;
        break;
    case TQorTipoCampo::wvDateTime:
        campo.DTValor = QDateTime(QDate::currentDate(), QTime(0, 0));
        break;
    default:
        break;
    }
}

// The key is auto-incremented and not saved (BGuardar false), with default value -1.
void DefinirCampoId(TQorCampo &campo, const QString &tabla)
{
    campo.SCampo = QStringLiteral("id");
    campo.STabla = tabla;
    campo.TTipoCampo = TQorTipoCampo::wvInteger;
    campo.BEsKey = true;
    campo.BAutoInc = true;
    campo.BGuardar = false;
    campo.IValorDefault = -1;
}

TLista2 ListaColumnasDetalle(std::span<const TQorColumnaDetalle> columnas)
{
    TLista2 lista;
    for (const TQorColumnaDetalle &c : columnas) {
        TQorCampo campo;
        campo.SCampo = QString::fromLatin1(c.Nombre);
        campo.TTipoCampo = c.Tipo;
        campo.ITamanyo = c.Tamanyo;
        campo.BGuardar = c.Guardar;
        // Only a name exactly "id" (case-sensitive) becomes the auto-incremented key; the rest of
        // its detail description stays as given.
        if (campo.SCampo == QLatin1String("id"))
            campo.BEsKey = campo.BAutoInc = true;
        lista << campo;
    }
    return lista;
}

void AsignarValorDefectoCampo(TQorCampo &campo)
{
    // wvDateTime has no case here, so its value stays as it was.
    switch (campo.TTipoCampo) {
    case TQorTipoCampo::wvInteger:
        campo.IValor = campo.IValorDefault;
        break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
        campo.SValor = campo.SValorDefault;
        break;
    case TQorTipoCampo::wvDate:
        campo.DValor = campo.DValorDefault;
        break;
    case TQorTipoCampo::wvBoolean:
        campo.BValor = campo.BValorDefault;
        break;
    case TQorTipoCampo::wvFloat:
        campo.FValor = campo.FValorDefault;
        break;
    default:
        break;
    }
}

void CompletarNombresCampo(TQorCampo &campo)
{
    // A blank or whitespace-only alias takes the field name, and a blank calculation alias then
    // takes that alias, so both end non-empty whenever SCampo is.
    if (campo.SAlias.trimmed().isEmpty())
        campo.SAlias = campo.SCampo;
    if (campo.SAliasCalculo.trimmed().isEmpty())
        campo.SAliasCalculo = campo.SAlias;
}

TQorValoresCampos::TQorValoresCampos(const TLista &campos)
{
    valores_.reserve(campos.size());
    for (const TQorCampo *c : campos)
        valores_.append({c->SValor, c->IValor, c->FValor, c->DValor, c->BValor, c->DTValor});
}

void TQorValoresCampos::Restaurar(const TLista &campos) const
{
    // Stops at the shorter of the two lists: fields past the snapshot keep their values, and extra
    // snapshot entries are skipped.
    for (qsizetype i = 0; i < campos.size() && i < valores_.size(); ++i) {
        TQorCampo *c = campos[i];
        const Valor &v = valores_.at(i);
        c->SValor = v.S;
        c->IValor = v.I;
        c->FValor = v.F;
        c->DValor = v.D;
        c->BValor = v.B;
        c->DTValor = v.DT;
    }
}
