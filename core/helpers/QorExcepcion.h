#pragma once
// The program's exception classes. Managers catch them and move the text into
// their Errores list; screens show it through the message service.

#include <QString>
#include <exception>
#include <string>

class EQorExcepcion : public std::exception {
public:
    explicit EQorExcepcion(QString mensaje) : mensaje_(std::move(mensaje)), utf8_(mensaje_.toStdString()) {}
    const QString &Message() const { return mensaje_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    QString mensaje_;
    std::string utf8_;
};

// A database error passed on as the database worded it.
class EQorErrorBaseDatos : public EQorExcepcion {
public:
    using EQorExcepcion::EQorExcepcion;
    EQorErrorBaseDatos(QString mensaje, QString codigo) : EQorExcepcion(std::move(mensaje)), codigo_(std::move(codigo)) {}
    // The database's own error number, when it gave one.
    const QString &Codigo() const { return codigo_; }

private:
    QString codigo_;
};

// The text of any exception, as the program shows it. Our own keep their
// QString; any other's what() is taken as UTF-8 (never the local 8-bit code,
// which garbles accents).
inline QString MensajeDeExcepcion(const std::exception &e)
{
    if (const auto *propia = dynamic_cast<const EQorExcepcion *>(&e))
        return propia->Message();
    return QString::fromUtf8(e.what());
}

// The text of the exception being handled: for a catch (...) block.
inline QString MensajeDeExcepcionActual(const QString &siNoEsUnaExcepcion = QStringLiteral("Error desconocido"))
{
    try {
        if (const std::exception_ptr actual = std::current_exception())
            std::rethrow_exception(actual);
    } catch (const std::exception &e) {
        return MensajeDeExcepcion(e);
    } catch (...) {
    }
    return siNoEsUnaExcepcion;
}
