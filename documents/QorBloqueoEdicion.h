#pragma once
// TQorBloqueoEdicion: the edit lock of one document, a row of the lock table
// for its header table and id. It never expires while its row is there:
// another station neither waits for it nor takes it over. The document owns
// one; its save asks it, before writing, whether the lock is still its own.

#include <QString>

#include <memory>

class TPSBaseRegistros;
class TQorDatosMaestroDetalle;
class TQorGestorBloqueos;

class TQorBloqueoEdicion {
public:
    // The record gives the header table, the context and the Mensajes a
    // refused lock is told in; the data the company and BloqueadoPorOtro.
    TQorBloqueoEdicion(TPSBaseRegistros &registro, TQorDatosMaestroDetalle &datos);
    ~TQorBloqueoEdicion();

    // The lock rows of the header table.
    TQorGestorBloqueos &Gestor() const { return *gestor_; }
    QString UsuarioBloqueo() const;

    // Takes the lock of id for this object (dropping the one it held). When
    // another station holds it: false, BloqueadoPorOtro and a line in
    // Mensajes naming the holder. A document whose lock the save running on
    // this thread holds as an origin (TQorBloqueosOrigenes) uses that one.
    bool Tomar(int id);
    // Drops the lock this object holds, if any.
    void Soltar();
    // Drops every row this object holds (the document is released).
    void Liberar();
    // Whether a station other than this user's holds the lock of id.
    bool BloqueadoPorOtroUsuario(int id);
    // Removes the lock of id: forced, or when this user holds it.
    void Quitar(int id, bool forzar);

    // Where the lock of the document being saved (id) stands.
    enum class TEstado {
        Propio,      // held by this object (taken now if it was free)
        Retirado,    // taken at load and gone since (forced away, or dropped as a dead station's)
        DeOtro,      // another station holds it (UsuarioBloqueo says who)
    };
    TEstado EstadoAlGuardar(int id);

private:
    TPSBaseRegistros &registro_;
    TQorDatosMaestroDetalle &datos_;
    std::unique_ptr<TQorGestorBloqueos> gestor_;
    int id_ = -1;   // the id whose lock this object holds
    bool prestado_ = false;   // held by the save running on this thread, not by a row of this object
};
