/*
 * Gives a listing frame's filter code its controls by name: a snapshot of each control's kind,
 * text, state and selection, a way to empty the editable ones, and a way to write a text into the
 * first one that matches. Unlike the record binding, the search takes in the frame itself and all
 * its descendants, with no subtree skipped. The two free functions connect a history list's page
 * buttons to its paging methods and fill a combo box from the records the list holds.
 */
#include "QorFrameListadoWidgets.h"

#include "QorBaseHistoricos.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorMemTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QList<QWidget *> TQorFrameListadoWidgets::Controles(const QString &nombre) const
{
    QList<QWidget *> lista;
    if (!frame_ || nombre.isEmpty())
        return lista;
    // findChildren looks only at descendants, so the frame itself is added first when it bears the
    // name.
    if (frame_->objectName() == nombre)
        lista << frame_.data();
    // findChildren searches recursively, so controls inside embedded frames are found as well.
    lista += frame_->findChildren<QWidget *>(nombre);
    return lista;
}

QVector<TQorControlFiltro> TQorFrameListadoWidgets::ControlesConNombre(const QString &nombre) const
{
    using C = TQorControlFiltro::Clase;
    QVector<TQorControlFiltro> resultado;
    for (QWidget *w : Controles(nombre)) {
        TQorControlFiltro c;
        // The enabled state is read before the kind is known, so every entry carries it.
        c.Habilitado = w->isEnabled();
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            c.TipoControl = C::Edit;
            c.Texto = e->text();
            c.SoloLectura = e->isReadOnly();
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
            c.TipoControl = C::Memo;
            c.Texto = m->toPlainText();
            c.SoloLectura = m->isReadOnly();
        } else if (auto *m2 = qobject_cast<QTextEdit *>(w)) {
            c.TipoControl = C::Memo;
            c.Texto = m2->toPlainText();
            c.SoloLectura = m2->isReadOnly();
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            c.TipoControl = C::Label;
            c.Texto = l->text();
        } else if (auto *k = qobject_cast<QCheckBox *>(w)) {
            c.TipoControl = C::CheckBox;
            c.Marcado = k->isChecked();
        } else if (auto *q = qobject_cast<TQorComboBox *>(w)) {
            c.TipoControl = C::ComboBox;
            c.Texto = q->GetTexto();
            c.FiltrarPorRegistro = q->FiltrarPorRegistro();
            // The id is looked up from the text the combo shows.
            c.IdRegistro = q->GetId(q->currentText());
        } else if (auto *d = qobject_cast<TQorCajaFecha *>(w)) {
            c.TipoControl = C::Fecha;
            c.Fecha = d->date();
        } else {
            // A control of any other kind gives no entry, so the result can be shorter than
            // Controles.
            continue;
        }
        resultado << c;
    }
    return resultado;
}

void TQorFrameListadoWidgets::VaciarControles(const QString &nombre)
{
    for (QWidget *w : Controles(nombre)) {
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // A read-only box keeps its text. Labels are emptied only when enabled, and check
            // boxes and date boxes are left untouched.
            if (!e->isReadOnly())
                e->clear();
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
            if (!m->isReadOnly())
                m->clear();
        } else if (auto *m2 = qobject_cast<QTextEdit *>(w)) {
            if (!m2->isReadOnly())
                m2->clear();
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->isEnabled())
                l->clear();
        } else if (auto *q = qobject_cast<TQorComboBox *>(w)) {
            // An empty combo is left alone because it has no item 0; any other combo gets its
            // first item selected.
            if (!q->EstaVacio())
                q->setCurrentIndex(0);
        }
    }
}

bool TQorFrameListadoWidgets::MostrarTexto(const QString &nombre, const QString &texto, bool distinguirMayusculas)
{
    if (!frame_)
        return false;
    QList<QWidget *> candidatos;
    if (distinguirMayusculas) {
        candidatos = Controles(nombre);
    } else {
        // This path trims and upper-cases both names, so " edNombre " matches a control named
        // "EDNOMBRE".
        const QString buscado = nombre.trimmed().toUpper();
        candidatos << frame_.data();
        // With no name given, findChildren returns every descendant widget, and the filter below
        // keeps only those whose name matches.
        candidatos += frame_->findChildren<QWidget *>();
        candidatos.erase(std::remove_if(candidatos.begin(), candidatos.end(),
                                        [&](QWidget *w) { return w->objectName().trimmed().toUpper() != buscado; }),
                         candidatos.end());
    }
    for (QWidget *w : candidatos) {
        // Each branch returns at the first candidate, so at most one control is ever written.
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setText(texto);
            return true;
        }
        if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
            m->setPlainText(texto);
            return true;
        }
        if (auto *m2 = qobject_cast<QTextEdit *>(w)) {
            m2->setPlainText(texto);
            return true;
        }
        if (auto *l = qobject_cast<QLabel *>(w)) {
            l->setText(texto);
            return true;
        }
        // The first control of that name decides: another kind receives nothing.
        return false;
    }
    return false;
}

void AsignarPanelNavegador(TQorBaseHistoricos &lista, QWidget *navegador, const QString &sufijo)
{
    // The list receives the suffix before the navigator is looked up, and it receives it even when
    // no navigator is found.
    lista.AsignarPanelNavegador(sufijo);
    if (!navegador)
        if (const auto *frame = dynamic_cast<const TQorFrameListadoWidgets *>(lista.Frame))
            navegador = frame->Widget();
    if (!navegador)
        return;
    const auto conectar = [&](const QString &nombre, void (TQorBaseHistoricos::*accion)()) {
        // Buttons are found by name plus suffix: "gbPrimera" with suffix "2" matches "gbPrimera2".
        // Every match is connected, and calling this twice connects each button twice.
        for (auto *b : navegador->findChildren<QAbstractButton *>(nombre + sufijo))
            QObject::connect(b, &QAbstractButton::clicked, &lista, [&lista, accion] { (lista.*accion)(); });
    };
    conectar(QStringLiteral("gbPrimera"), &TQorBaseHistoricos::PrimeraPagina);
    conectar(QStringLiteral("gbAnterior"), &TQorBaseHistoricos::AnteriorPagina);
    conectar(QStringLiteral("gbSiguiente"), &TQorBaseHistoricos::SiguientePagina);
    conectar(QStringLiteral("gbUltima"), &TQorBaseHistoricos::UltimaPagina);
}

void CargarQorComboBox(TQorBaseHistoricos &lista, TQorComboBox *combo, const QString &campoTexto, const QString &campoCantidad)
{
    TQorMemTable *t = lista.Registros;
    // Nothing is added when there is no combo or no table, or when the table is closed.
    if (!combo || !t || !t->Active())
        return;
    const int texto = t->IndiceColumna(campoTexto);
    const int id = t->IndiceColumna(QStringLiteral("id"));
    const int cantidad = campoCantidad.isEmpty() ? -1 : t->IndiceColumna(campoCantidad);
    // Without a text column or an "id" column nothing is added. A named quantity column that is
    // missing gives a negative index, and the items are then added without a quantity.
    if (texto < 0 || id < 0)
        return;
    // Read by position: the table's current row and its views stay as they are.
    for (int f = 0; f < t->RecordCount(); ++f) {
        // Rows 0 to RecordCount() - 1 are read in order of position, whatever the current row is.
        const QString caption = t->ValorEnFila(f, texto).toString();
        const int ref = t->ValorEnFila(f, id).toInt();
        if (cantidad >= 0)
            combo->AddRegistro(caption, ref, true, t->ValorEnFila(f, cantidad).toString());
        else
            combo->AddRegistro(caption, ref, true);
    }
}
