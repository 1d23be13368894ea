#pragma once
// The ways a user gets into a date box, with real mouse and keys, and the
// typing or pasting that follows, for the tests of the screens' dates.

#include "QorCajaFecha.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <ostream>

enum class TEntradaFecha {
    ClicDia,
    ClicMes,
    ClicAnyo,
    DobleClicDia,
    DobleClicMes,
    DobleClicAnyo,
    ArrastreMes, // the mouse dragged over the month
    TripleClic,
    CtrlA,       // a click in the year, then Ctrl+A
    Tab,         // from the control before
    ShiftTab,    // from the control after
    // Clicks and a drag on no part's digits: they pick no part.
    ClicTrasElTexto,    // in the middle of the empty room right of the text
    ClicEnSeparador,    // on the first "/"
    ArrastreSeparador,  // the mouse dragged over the first "/" alone
};

inline const char *NombreEntrada(TEntradaFecha entrada)
{
    switch (entrada) {
    case TEntradaFecha::ClicDia: return "ClicDia";
    case TEntradaFecha::ClicMes: return "ClicMes";
    case TEntradaFecha::ClicAnyo: return "ClicAnyo";
    case TEntradaFecha::DobleClicDia: return "DobleClicDia";
    case TEntradaFecha::DobleClicMes: return "DobleClicMes";
    case TEntradaFecha::DobleClicAnyo: return "DobleClicAnyo";
    case TEntradaFecha::ArrastreMes: return "ArrastreMes";
    case TEntradaFecha::TripleClic: return "TripleClic";
    case TEntradaFecha::CtrlA: return "CtrlA";
    case TEntradaFecha::Tab: return "Tab";
    case TEntradaFecha::ShiftTab: return "ShiftTab";
    case TEntradaFecha::ClicTrasElTexto: return "ClicTrasElTexto";
    case TEntradaFecha::ClicEnSeparador: return "ClicEnSeparador";
    case TEntradaFecha::ArrastreSeparador: return "ArrastreSeparador";
    }
    return "?";
}

inline const TEntradaFecha kTodasLasEntradas[] = {
    TEntradaFecha::ClicDia,         TEntradaFecha::ClicMes,         TEntradaFecha::ClicAnyo,
    TEntradaFecha::DobleClicDia,    TEntradaFecha::DobleClicMes,    TEntradaFecha::DobleClicAnyo,
    TEntradaFecha::ArrastreMes,     TEntradaFecha::TripleClic,      TEntradaFecha::CtrlA,
    TEntradaFecha::Tab,             TEntradaFecha::ShiftTab,        TEntradaFecha::ClicTrasElTexto,
    TEntradaFecha::ClicEnSeparador, TEntradaFecha::ArrastreSeparador,
};

// The part of the date an entry picks, which digits typed next replace.
enum class TParteFecha { Dia, Mes, Anyo, Todo };

inline TParteFecha ParteQueElige(TEntradaFecha entrada)
{
    switch (entrada) {
    case TEntradaFecha::ClicDia:
    case TEntradaFecha::DobleClicDia: return TParteFecha::Dia;
    case TEntradaFecha::ClicMes:
    case TEntradaFecha::DobleClicMes:
    case TEntradaFecha::ArrastreMes: return TParteFecha::Mes;
    case TEntradaFecha::ClicAnyo:
    case TEntradaFecha::DobleClicAnyo: return TParteFecha::Anyo;
    default: return TParteFecha::Todo;
    }
}

// The box's date in the tables below.
inline const QDate kFechaDeLaCajaDePrueba(2026, 12, 14);

// A text typed or pasted after an entry into a box showing 14/12/2026, and
// the date read of it for each part the entry picked (invalid: refused).
struct TTextoFecha {
    const char *nombre;
    const char *texto;
    bool pegado;
    QDate enDia, enMes, enAnyo, enTodo;

    QDate Leida(TParteFecha parte) const
    {
        switch (parte) {
        case TParteFecha::Dia: return enDia;
        case TParteFecha::Mes: return enMes;
        case TParteFecha::Anyo: return enAnyo;
        case TParteFecha::Todo: break;
        }
        return enTodo;
    }
    // What the box shows before it is read: digits (and spaces after them)
    // in place of the part picked; anything else (a separator, a paste) as
    // the whole text.
    QString Mostrado(TParteFecha parte) const
    {
        const QString t = QString::fromLatin1(texto);
        const bool soloCifras = !pegado && !t.isEmpty() && t.at(0).isDigit() &&
                                std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit() || c == u' '; });
        if (!soloCifras)
            return t;
        switch (parte) {
        case TParteFecha::Dia: return t + QStringLiteral("/12/2026");
        case TParteFecha::Mes: return QStringLiteral("14/%1/2026").arg(t);
        case TParteFecha::Anyo: return QStringLiteral("14/12/") + t;
        case TParteFecha::Todo: break;
        }
        return t;
    }
};

// A part's digits, whole dates (with the two-digit year), a date that cannot
// be, typed and pasted.
inline const TTextoFecha kTextosFecha[] = {
    {"Once", "11", false, {2026, 12, 11}, {2026, 11, 14}, {2011, 12, 14}, {2026, 12, 11}},
    {"Veinticuatro", "24", false, {2026, 12, 24}, {}, {2024, 12, 14}, {2026, 12, 24}},
    // A space is no separator: typed where the cursor is, it never makes a
    // day of a year's digits.
    {"VeinticuatroYEspacio", "24 ", false, {}, {}, {2024, 12, 14}, {2026, 12, 24}},
    {"AnyoEntero", "2025", false, {}, {}, {2025, 12, 14}, {}},
    {"FechaEntera", "13/11/2025", false, {2025, 11, 13}, {2025, 11, 13}, {2025, 11, 13}, {2025, 11, 13}},
    {"AnyoDeDosCifras", "1/3/26", false, {2026, 3, 1}, {2026, 3, 1}, {2026, 3, 1}, {2026, 3, 1}},
    {"TreintaYUnoDeFebrero", "31/02/2026", false, {}, {}, {}, {}},
    {"LetraOPorCero", "1O/11/2025", false, {}, {}, {}, {}},
    {"PegadaEntera", "1/3/26", true, {2026, 3, 1}, {2026, 3, 1}, {2026, 3, 1}, {2026, 3, 1}},
    {"PegadaImposible", "31/02/2026", true, {}, {}, {}, {}},
};

// A point of the box's text where a click puts the cursor at `posicion`.
inline QPoint PuntoEnPosicion(QLineEdit *edicion, int posicion)
{
    const int y = edicion->height() / 2;
    for (int x = 0; x < edicion->width(); ++x)
        if (edicion->cursorPositionAt(QPoint(x, y)) == posicion)
            return QPoint(x, y);
    return QPoint(edicion->width() / 2, y);
}

// Gets into the box as a user does; the focus ends in it.
inline void EntrarEnLaFecha(TQorCajaFecha *caja, TEntradaFecha entrada)
{
    QLineEdit *edicion = caja->lineEdit();
    // The empty room right of the text: from past its last character to the box's edge.
    const auto trasElTexto = [&] {
        const QPoint ultimo = PuntoEnPosicion(edicion, edicion->text().size());
        const int finTexto = ultimo.x() + edicion->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        return QPoint((finTexto + edicion->width()) / 2, ultimo.y());
    };
    const auto parte = [&](TEntradaFecha e) {
        if (e == TEntradaFecha::ClicDia || e == TEntradaFecha::DobleClicDia)
            return PuntoEnPosicion(edicion, 1);
        if (e == TEntradaFecha::ClicMes || e == TEntradaFecha::DobleClicMes)
            return PuntoEnPosicion(edicion, 4);
        return PuntoEnPosicion(edicion, 8);
    };
    switch (entrada) {
    case TEntradaFecha::ClicDia:
    case TEntradaFecha::ClicMes:
    case TEntradaFecha::ClicAnyo: QTest::mouseClick(edicion, Qt::LeftButton, {}, parte(entrada)); break;
    case TEntradaFecha::DobleClicDia:
    case TEntradaFecha::DobleClicMes:
    case TEntradaFecha::DobleClicAnyo: QTest::mouseDClick(edicion, Qt::LeftButton, {}, parte(entrada)); break;
    case TEntradaFecha::ArrastreMes:
        // Pressed before the month, dragged to its end.
        QTest::mousePress(edicion, Qt::LeftButton, {}, PuntoEnPosicion(edicion, 3));
        QTest::mouseMove(edicion, PuntoEnPosicion(edicion, 4));
        QTest::mouseMove(edicion, PuntoEnPosicion(edicion, 5));
        QTest::mouseRelease(edicion, Qt::LeftButton, {}, PuntoEnPosicion(edicion, 5));
        break;
    case TEntradaFecha::TripleClic:
        QTest::mouseDClick(edicion, Qt::LeftButton, {}, parte(TEntradaFecha::ClicMes));
        QTest::mouseClick(edicion, Qt::LeftButton, {}, parte(TEntradaFecha::ClicMes));
        break;
    case TEntradaFecha::ClicTrasElTexto: QTest::mouseClick(edicion, Qt::LeftButton, {}, trasElTexto()); break;
    case TEntradaFecha::ClicEnSeparador:
        // Just past the middle of the "/": where a click puts the cursor after it.
        QTest::mouseClick(edicion, Qt::LeftButton, {}, PuntoEnPosicion(edicion, 3));
        break;
    case TEntradaFecha::ArrastreSeparador:
        QTest::mousePress(edicion, Qt::LeftButton, {}, PuntoEnPosicion(edicion, 2));
        QTest::mouseMove(edicion, PuntoEnPosicion(edicion, 3));
        QTest::mouseRelease(edicion, Qt::LeftButton, {}, PuntoEnPosicion(edicion, 3));
        break;
    case TEntradaFecha::CtrlA:
        QTest::mouseClick(edicion, Qt::LeftButton, {}, parte(TEntradaFecha::ClicAnyo));
        QTest::keyClick(edicion, Qt::Key_A, Qt::ControlModifier);
        break;
    case TEntradaFecha::Tab:
    case TEntradaFecha::ShiftTab: {
        // The neighbour is found as the keys go: from the box one way, and back.
        const bool conTab = entrada == TEntradaFecha::Tab;
        caja->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(edicion, conTab ? Qt::Key_Backtab : Qt::Key_Tab, conTab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *vecino = QApplication::focusWidget();
        if (vecino && vecino != edicion)
            QTest::keyClick(vecino, conTab ? Qt::Key_Tab : Qt::Key_Backtab, conTab ? Qt::NoModifier : Qt::ShiftModifier);
        break;
    }
    }
}

// The text typed key by key where the focus is ("/" with Shift, as on a
// Spanish keyboard), or pasted with Ctrl+V.
inline void TeclearEnElFoco(const QString &texto)
{
    for (const QChar c : texto) {
        QWidget *foco = QApplication::focusWidget();
        if (c == u'/')
            QTest::keyClick(foco, Qt::Key_Slash, Qt::ShiftModifier);
        else
            QTest::keyClicks(foco, QString(c));
    }
}

inline void PegarEnElFoco(const QString &texto)
{
    QGuiApplication::clipboard()->setText(texto);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
}

// The notice of a date box left with a text that is no date: what was
// written, and the box's date that Esc gives back.
inline QString AvisoNoFecha(const QString &escrito, const QDate &fecha)
{
    return QStringLiteral("'%1' no es una fecha válida (dd/mm/aaaa): corríjala o pulse Esc para dejar %2")
        .arg(escrito, fecha.toString(QStringLiteral("dd/MM/yyyy")));
}

inline void PrintTo(TEntradaFecha entrada, std::ostream *salida) { *salida << NombreEntrada(entrada); }
