#pragma once
// The screen side of a browse list, seen from core: the controls that give
// the filter values and show the totals, found by name. The desktop frame
// implements it over its widgets (core/ui); the web service and the tests
// fill TQorValoresFrameListado with the values they received.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

// The state of one control, as far as a list's filters need it.
struct TQorControlFiltro {
    enum class Clase { Edit, Memo, Label, CheckBox, ComboBox, Fecha };
    Clase TipoControl = Clase::Edit;
    QString Texto;                  // edit, memo, label; a combo box's caption (GetTexto)
    bool Marcado = false;           // check box
    bool Habilitado = true;
    bool SoloLectura = false;
    bool FiltrarPorRegistro = false;   // combo box: its selected item filters
    int IdRegistro = -1;            // combo box: id of the selected item
    QDate Fecha;                    // date picker
};

class TQorFrameListado {
public:
    virtual ~TQorFrameListado() = default;

    // Every control whose name is exactly the one given.
    virtual QVector<TQorControlFiltro> ControlesConNombre(const QString &nombre) const = 0;

    // Clears the filter controls of that name: an editable edit or memo gets
    // an empty text, an enabled label an empty caption, a combo box that is
    // not empty its first item; check boxes and date pickers stay.
    virtual void VaciarControles(const QString &nombre) = 0;

    // Writes the text into the first edit, memo or label of that name; false
    // when there is none. Without distinction the names are compared trimmed
    // and without regard to letter case.
    virtual bool MostrarTexto(const QString &nombre, const QString &texto, bool distinguirMayusculas) = 0;
};

// A frame without a screen: the values are set by name. Clearing a combo box
// leaves it with no filtering item (it has no item list to go back to).
class TQorValoresFrameListado : public TQorFrameListado {
public:
    // Replaces the controls of that name with one control.
    void Asignar(const QString &nombre, const TQorControlFiltro &control);
    void AsignarTexto(const QString &nombre, const QString &texto);
    void AsignarCasilla(const QString &nombre, bool marcado);
    void AsignarCombo(const QString &nombre, const QString &texto, int id, bool filtrarPorRegistro = true);
    void AsignarFecha(const QString &nombre, const QDate &fecha, bool habilitado = true);
    void Quitar(const QString &nombre) { controles_.remove(nombre); }

    // The text a control holds (for totals and shown texts); empty when none.
    QString Texto(const QString &nombre) const;

    QVector<TQorControlFiltro> ControlesConNombre(const QString &nombre) const override;
    void VaciarControles(const QString &nombre) override;
    bool MostrarTexto(const QString &nombre, const QString &texto, bool distinguirMayusculas) override;

private:
    QHash<QString, QVector<TQorControlFiltro>> controles_;
};
