/*
 * Holds the values of the filter controls by name, with no widgets: each name maps to a list of
 * TQorControlFiltro. The Asignar helpers build one control of a given kind and replace whatever
 * that name held. ControlesConNombre hands the controls to
 * TFiltrosConsultaBase::ObtenerDesdeDatosFrame, and VaciarControles clears them by kind.
 * MostrarTexto writes into a text-like control found by name.
 */
#include "QorFrameListado.h"

void TQorValoresFrameListado::Asignar(const QString &nombre, const TQorControlFiltro &control)
{
    // The name ends up with exactly one control; earlier controls under that name are dropped.
    controles_[nombre] = {control};
}

void TQorValoresFrameListado::AsignarTexto(const QString &nombre, const QString &texto)
{
    // Only the text is set; the kind stays at TQorControlFiltro's default.
    TQorControlFiltro c;
    c.Texto = texto;
    Asignar(nombre, c);
}

void TQorValoresFrameListado::AsignarCasilla(const QString &nombre, bool marcado)
{
    TQorControlFiltro c;
    c.TipoControl = TQorControlFiltro::Clase::CheckBox;
    c.Marcado = marcado;
    Asignar(nombre, c);
}

void TQorValoresFrameListado::AsignarCombo(const QString &nombre, const QString &texto, int id, bool filtrarPorRegistro)
{
    TQorControlFiltro c;
    c.TipoControl = TQorControlFiltro::Clase::ComboBox;
    c.Texto = texto;
    c.IdRegistro = id;
    c.FiltrarPorRegistro = filtrarPorRegistro;
    Asignar(nombre, c);
}

void TQorValoresFrameListado::AsignarFecha(const QString &nombre, const QDate &fecha, bool habilitado)
{
    TQorControlFiltro c;
    c.TipoControl = TQorControlFiltro::Clase::Fecha;
    c.Fecha = fecha;
    c.Habilitado = habilitado;
    Asignar(nombre, c);
}

QString TQorValoresFrameListado::Texto(const QString &nombre) const
{
    const auto it = controles_.constFind(nombre);
    // Returns the first control's text, or an empty text for an unknown name or an empty list.
    return it == controles_.cend() || it->isEmpty() ? QString() : it->first().Texto;
}

QVector<TQorControlFiltro> TQorValoresFrameListado::ControlesConNombre(const QString &nombre) const
{
    // An unknown name gives an empty list, so LeerControl is not called.
    return controles_.value(nombre);
}

void TQorValoresFrameListado::VaciarControles(const QString &nombre)
{
    auto it = controles_.find(nombre);
    if (it == controles_.end())
        return;
    for (TQorControlFiltro &c : *it) {
        using C = TQorControlFiltro::Clase;
        switch (c.TipoControl) {
        case C::Edit:
        case C::Memo:
            // Read-only edits keep their text, and labels are cleared only when enabled. A combo
            // box loses its selected record. Checkboxes and date controls keep their state.
            if (!c.SoloLectura)
                c.Texto.clear();
            break;
        case C::Label:
            if (c.Habilitado)
                c.Texto.clear();
            break;
        case C::ComboBox:
            c.Texto.clear();
            c.IdRegistro = -1;
            c.FiltrarPorRegistro = false;
            break;
        case C::CheckBox:
        case C::Fecha:
            break;
        }
    }
}

bool TQorValoresFrameListado::MostrarTexto(const QString &nombre, const QString &texto, bool distinguirMayusculas)
{
    using C = TQorControlFiltro::Clase;
    // With distinguirMayusculas false, names are compared trimmed and case-insensitively;
    // otherwise the key must match exactly. The first Edit, Memo or Label of a matching name takes
    // the text and the call returns true. It returns false when none is found.
    const QString buscado = distinguirMayusculas ? nombre : nombre.trimmed();
    for (auto it = controles_.begin(); it != controles_.end(); ++it) {
        const bool igual = distinguirMayusculas ? it.key() == buscado
                                                : it.key().trimmed().compare(buscado, Qt::CaseInsensitive) == 0;
        if (!igual)
            continue;
        for (TQorControlFiltro &c : *it) {
            if (c.TipoControl == C::Edit || c.TipoControl == C::Memo || c.TipoControl == C::Label) {
                c.Texto = texto;
                return true;
            }
        }
    }
    return false;
}
