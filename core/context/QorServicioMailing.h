#pragma once
// Mass mailing as the customer list sees it: a job that takes the ticked
// rows of the list as its recipients and is then handed to the send-e-mail
// frame ("FEnvioEmails"), which composes the message and runs it.
//
// The e-mail layer registers the maker of its job at start-up. Until it
// does, CrearGestorMailing gives nothing and the list tells the user that
// mass mailing is not available (TextoMailingNoDisponible).

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TQorMemTable;
class TQorParametros;

// A QObject so that it can be handed to a screen (TQorApertura::Objeto2).
class IQorGestorMailing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IQorGestorMailing() override = default;

    // One recipient per row of the table whose selection column is 1, with
    // the id, name and address of the columns named. False, with the reasons
    // in SAvisos (notices: nothing ticked) and SErrores, when there is no
    // recipient to send to. The table's filter, order and current row are
    // as before afterwards.
    virtual bool CargarListaDestinosDesdeDataSet(TQorMemTable *tabla, const QString &campoId,
                                                 const QString &campoSeleccion, const QString &campoNombre,
                                                 const QString &campoDireccionCorreo) = 0;
    virtual QStringList SAvisos() const = 0;
    virtual QStringList SErrores() const = 0;
};

using TFabricaGestorMailing = std::function<std::unique_ptr<IQorGestorMailing>(TQorParametros *)>;

// Installs (or, with an empty function, removes) the maker.
void RegistrarGestorMailing(TFabricaGestorMailing fabrica);
// A new job on the context; null while no maker is registered.
std::unique_ptr<IQorGestorMailing> CrearGestorMailing(TQorParametros *parametros);
// What the screens say while there is no maker.
QString TextoMailingNoDisponible();
