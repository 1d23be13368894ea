/*
 * Walks ListaCampos for three jobs: completing each descriptor's names, copying the current row of
 * a memory table or a query into the descriptors by their SAlias, and resetting their values.
 * Every loop skips null entries. The copies handle only integer, text, date and boolean
 * descriptors and leave the other types as they were.
 */
#include "QorCamposConsultaBase.h"

#include "QorMemTable.h"
#include "QorQuery.h"

void TCamposConsultaBase::CompletarCampos()
{
    for (PQorCampo c : ListaCampos)
        if (c)
            CompletarNombresCampo(*c);
}

void TCamposConsultaBase::CargarCamposConsulta(TQorMemTable &tabla)
{
    for (PQorCampo c : ListaCampos) {
        if (!c)
            continue;
        switch (c->TTipoCampo) {
        case TQorTipoCampo::wvInteger:
        case TQorTipoCampo::wvLargeInt: c->IValor = tabla.FieldByName(c->SAlias).AsInteger(); break;
        case TQorTipoCampo::wvString:
        case TQorTipoCampo::wvLongText: c->SValor = tabla.FieldByName(c->SAlias).AsString(); break;
        case TQorTipoCampo::wvDate: c->DValor = tabla.FieldByName(c->SAlias).AsDate(); break;
        case TQorTipoCampo::wvBoolean: c->BValor = tabla.FieldByName(c->SAlias).AsBoolean(); break;
        default: break;
        }
    }
}

void TCamposConsultaBase::CargarCamposConsulta(const TQorQuery &consulta)
{
    for (PQorCampo c : ListaCampos) {
        if (!c)
            continue;
        switch (c->TTipoCampo) {
        case TQorTipoCampo::wvInteger:
        case TQorTipoCampo::wvLargeInt: c->IValor = consulta.FieldByName(c->SAlias).AsInteger(); break;
        case TQorTipoCampo::wvString:
        case TQorTipoCampo::wvLongText: c->SValor = consulta.FieldByName(c->SAlias).AsString(); break;
        case TQorTipoCampo::wvDate: {
            const QDate fecha = consulta.FieldByName(c->SAlias).AsDate();
            // A date that is not valid is stored as the null QDate(), whatever AsDate returned.
            c->DValor = fecha.isValid() ? fecha : QDate();
            break;
        }
        case TQorTipoCampo::wvBoolean: c->BValor = consulta.FieldByName(c->SAlias).AsBoolean(); break;
        default: break;
        }
    }
}

void TCamposConsultaBase::InicializaCampos()
{
    for (PQorCampo c : ListaCampos) {
        if (!c)
            continue;
        switch (c->TTipoCampo) {
        case TQorTipoCampo::wvInteger:
        case TQorTipoCampo::wvLargeInt: c->IValor = 0; break;
        case TQorTipoCampo::wvFloat: c->FValor = 0; break;
        case TQorTipoCampo::wvString:
        case TQorTipoCampo::wvLongText: c->SValor.clear(); break;
        // Dates reset to today and date-times to the current moment, not to empty values.
        case TQorTipoCampo::wvDate: c->DValor = QDate::currentDate(); break;
        case TQorTipoCampo::wvBoolean: c->BValor = false; break;
        case TQorTipoCampo::wvDateTime: c->DTValor = QDateTime::currentDateTime(); break;
        default: break;
        }
    }
}
