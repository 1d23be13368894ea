/*
 * Moves values between named controls and the fields or columns they are bound to. ClaseDe sorts
 * each control into one kind, then Mostrar writes a value into it and Leer reads one back,
 * switching first on the kind and then on the field type; any other pair is left untouched.
 * Controles finds the controls by name under the root, skipping the subtrees that another
 * binding's constructor has marked as its root. Reading converts strictly and throws EQorExcepcion
 * on text that is no whole number or no date.
 */
#include "QorEnlaceWidgets.h"

#include "QorCajaFecha.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

namespace {

enum class Clase { Ninguna, Edit, Memo, Etiqueta, Check, Combo, Fecha };

Clase ClaseDe(QWidget *control)
{
    // The combo interface is tested before the Qt classes, so a control that implements it is
    // treated as a combo whatever Qt class it also is; dynamic_cast is used because the interface
    // is not a QObject.
    if (dynamic_cast<IQorComboEnlazable *>(control))
        return Clase::Combo;
    if (qobject_cast<QLineEdit *>(control))
        return Clase::Edit;
    if (qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QTextEdit *>(control))
        return Clase::Memo;
    if (qobject_cast<QLabel *>(control))
        return Clase::Etiqueta;
    if (qobject_cast<QCheckBox *>(control))
        return Clase::Check;
    if (qobject_cast<TQorCajaFecha *>(control))
        return Clase::Fecha;
    return Clase::Ninguna;
}

QString Texto(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        return memo->toPlainText();
    if (auto *memo = qobject_cast<QTextEdit *>(control))
        return memo->toPlainText();
    if (auto *etiqueta = qobject_cast<QLabel *>(control))
        return etiqueta->text();
    // Check boxes, combos and date boxes have no text here, so the result is empty.
    return {};
}

void PonerTexto(QWidget *control, const QString &texto)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(texto);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->setPlainText(texto);
    else if (auto *memo = qobject_cast<QTextEdit *>(control))
        memo->setPlainText(texto);
    else if (auto *etiqueta = qobject_cast<QLabel *>(control))
        etiqueta->setText(texto);
}

// Strict: the whole text must be a whole number (an empty box included).
int TextoAEnteroEstricto(const QString &texto, const QString &nombre)
{
    // Only an optional sign and surrounding spaces are allowed: "12a", "1.5" and "" fail the
    // pattern, so ok stays false and they throw; " 42 " passes and trims to 42. toInt also sets ok
    // false past int's range, for example "99999999999", which throws as well.
    static const QRegularExpression patron(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    bool ok = false;
    const int valor = patron.match(texto).hasMatch() ? texto.trimmed().toInt(&ok) : 0;
    if (!ok)
        throw EQorExcepcion(QStringLiteral("'%1' no es un número entero válido (%2)").arg(texto, nombre));
    return valor;
}

[[noreturn]] void RechazarFecha(const QString &texto, const QString &nombre)
{
    throw EQorExcepcion(QStringLiteral("'%1' no es una fecha válida (%2)").arg(texto, nombre));
}

QDate TextoAFechaEstricto(const QString &texto, const QString &nombre)
{
    const QDate fecha = TextoAFecha(texto.trimmed());
    if (!fecha.isValid())
        RechazarFecha(texto, nombre);
    return fecha;
}

// An empty date is the zero date of the stored formats: it is shown as such,
// so that reading the control back gives a date and not a conversion error.
QDate FechaAMostrar(const QVariant &valor)
{
    const QDate fecha = valor.toDate();
    return fecha.isValid() ? fecha : QDate(1899, 12, 30);
}

void Mostrar(QWidget *control, Clase clase, TQorTipoCampo tipo, const QVariant &valor, TQorOrigenEnlace origen)
{
    switch (clase) {
    case Clase::Edit:
    case Clase::Memo:
    case Clase::Etiqueta:
        switch (tipo) {
        // An integer shows as plain digits, for example 1234, which TextoAEnteroEstricto reads
        // back unchanged.
        case TQorTipoCampo::wvInteger: PonerTexto(control, QString::number(valor.toInt())); break;
        case TQorTipoCampo::wvString:
        case TQorTipoCampo::wvLongText: PonerTexto(control, valor.toString()); break;
        case TQorTipoCampo::wvDate: PonerTexto(control, FechaCortaATexto(FechaAMostrar(valor))); break;
        case TQorTipoCampo::wvFloat:
            // A label shows a float column of a detail row but never a float field.
            if (clase != Clase::Etiqueta || origen == TQorOrigenEnlace::Columna)
                PonerTexto(control, FormatearNumero(2, valor.toDouble()));
            break;
        default: break;
        }
        break;
    case Clase::Check:
        if (tipo == TQorTipoCampo::wvInteger)
            static_cast<QCheckBox *>(control)->setChecked(valor.toInt() == 1);
        else if (tipo == TQorTipoCampo::wvBoolean)
            static_cast<QCheckBox *>(control)->setChecked(valor.toBool());
        break;
    case Clase::Combo: {
        // ClaseDe returns Combo only after this same cast has succeeded, so combo is not null
        // here.
        auto *combo = dynamic_cast<IQorComboEnlazable *>(control);
        if (tipo == TQorTipoCampo::wvInteger)
            combo->PosicionaEnRegistro(valor.toInt());
        else if (tipo == TQorTipoCampo::wvString || tipo == TQorTipoCampo::wvLongText)
            combo->PosicionaEnRegistro(valor.toString());
        else if (tipo == TQorTipoCampo::wvDate)
            combo->PosicionaEnRegistro(FechaCortaATexto(FechaAMostrar(valor)));
        break;
    }
    case Clase::Fecha:
        if (tipo == TQorTipoCampo::wvDate)
            static_cast<TQorCajaFecha *>(control)->setDate(FechaAMostrar(valor));
        break;
    case Clase::Ninguna: break;
    }
}

// Text of a combo box as a field reads it (what it shows) or as a column
// reads it (the selected item's text).
QString TextoCombo(QWidget *control, TQorOrigenEnlace origen)
{
    auto *combo = dynamic_cast<IQorComboEnlazable *>(control);
    // For a field, a QComboBox gives its currentText; a combo that is no QComboBox, and every
    // column read, use GetTexto instead.
    if (origen == TQorOrigenEnlace::Campo)
        if (auto *qcombo = qobject_cast<QComboBox *>(control))
            return qcombo->currentText();
    return combo->GetTexto();
}

void Leer(QWidget *control, Clase clase, TQorTipoCampo tipo, QVariant &valor, TQorOrigenEnlace origen,
          const QString &nombre)
{
    switch (clase) {
    case Clase::Edit:
    case Clase::Memo:
    case Clase::Etiqueta:
        switch (tipo) {
        case TQorTipoCampo::wvInteger: valor = TextoAEnteroEstricto(Texto(control), nombre); break;
        case TQorTipoCampo::wvString:
        case TQorTipoCampo::wvLongText: valor = Texto(control); break;
        case TQorTipoCampo::wvDate: valor = TextoAFechaEstricto(Texto(control), nombre); break;
        case TQorTipoCampo::wvFloat: valor = TextoANumero(Texto(control)); break;
        default: break;
        }
        break;
    case Clase::Check:
        if (tipo == TQorTipoCampo::wvInteger)
            valor = static_cast<QCheckBox *>(control)->isChecked() ? 1 : 0;
        else if (tipo == TQorTipoCampo::wvBoolean)
            valor = static_cast<QCheckBox *>(control)->isChecked();
        break;
    case Clase::Combo: {
        auto *combo = dynamic_cast<IQorComboEnlazable *>(control);
        if (tipo == TQorTipoCampo::wvInteger)
            valor = combo->GetId(origen == TQorOrigenEnlace::Campo ? TextoCombo(control, origen) : QString());
        else if (tipo == TQorTipoCampo::wvString || tipo == TQorTipoCampo::wvLongText)
            valor = TextoCombo(control, origen);
        else if (tipo == TQorTipoCampo::wvDate)
            valor = TextoAFechaEstricto(TextoCombo(control, origen), nombre);
        break;
    }
    case Clase::Fecha:
        if (tipo == TQorTipoCampo::wvDate) {
            auto *caja = static_cast<TQorCajaFecha *>(control);
            // What the box shows is read now; a text that is no date is
            // never stored as the box's old date.
            if (!caja->LeerTexto())
                RechazarFecha(caja->text(), nombre);
            valor = caja->date();
        }
        break;
    case Clase::Ninguna: break;
    }
}

} // namespace

namespace {

// Marks a widget whose controls belong to its own binding.
const char *const kRaizEnlace = "qorRaizEnlace";

// The controls named so among the descendants of `padre`, in tree order,
// leaving out those of an embedded frame or page that binds its own controls.
void BuscarControles(const QWidget *padre, const QString &nombre, QList<QWidget *> &encontrados)
{
    // Depth-first in children() order: a parent comes before its descendants, and an earlier
    // sibling's whole subtree comes before a later sibling, which is the order in which LeerValor
    // lets the last control win.
    for (QObject *hijo : padre->children()) {
        auto *control = qobject_cast<QWidget *>(hijo);
        // A marked widget is skipped together with its whole subtree, itself included, even when
        // its name matches.
        if (!control || control->property(kRaizEnlace).toBool())
            continue;
        if (control->objectName() == nombre)
            encontrados << control;
        BuscarControles(control, nombre, encontrados);
    }
}

} // namespace

TQorEnlaceWidgets::TQorEnlaceWidgets(QWidget *raiz) : raiz_(raiz)
{
    // BuscarControles tests only descendants and never the widget it starts from, so an outer
    // binding skips this root while this binding still searches inside it.
    if (raiz_)
        raiz_->setProperty(kRaizEnlace, true);
}

QList<QWidget *> TQorEnlaceWidgets::Controles(const QString &nombre) const
{
    QList<QWidget *> encontrados;
    // An empty name would match every unnamed widget, so it finds nothing instead.
    if (raiz_ && !nombre.isEmpty())
        BuscarControles(raiz_, nombre, encontrados);
    return encontrados;
}

bool TQorEnlaceWidgets::EsNombreDePassword(const QString &nombre)
{
    // A case-insensitive substring test: "Password", "calc_password" and "PASSWORD2" all count as
    // passwords.
    return nombre.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

void TQorEnlaceWidgets::MostrarValor(const QString &nombre, TQorTipoCampo tipo, const QVariant &valor,
                                     TQorOrigenEnlace origen)
{
    const bool password = EsNombreDePassword(nombre);
    for (QWidget *control : Controles(nombre)) {
        const Clase clase = ClaseDe(control);
        if (password) {
            // A password never shows in clear, whatever screen binds it: an
            // edit box hides what it holds, any other kind gets nothing.
            auto *edit = qobject_cast<QLineEdit *>(control);
            if (!edit)
                continue;
            // The echo mode is set on every showing, so a box built in normal mode is switched
            // before the value reaches it.
            edit->setEchoMode(QLineEdit::Password);
        }
        Mostrar(control, clase, tipo, valor, origen);
    }
}

void TQorEnlaceWidgets::LeerValor(const QString &nombre, TQorTipoCampo tipo, QVariant &valor, TQorOrigenEnlace origen)
{
    // Each control writes into the same valor, so the last one in tree order wins. A conversion
    // error in any control throws and stops the loop, leaving valor as the earlier controls set
    // it.
    for (QWidget *control : Controles(nombre))
        Leer(control, ClaseDe(control), tipo, valor, origen, nombre);
}

