/*
 * Manages the database connection profiles kept in table conexiones of the local configuration
 * connection. The grid lists every profile, with its rowid stored on the first cell. Modificar
 * copies the chosen row into the boxes and locks the grid and Salir. Guardar inserts or updates
 * from the boxes, reloads the grid on the saved row, and Resetear returns to insert mode.
 * Passwords are stored encrypted and never listed, and an empty box on a change keeps the stored
 * one. ComprobarConexion opens a separate test connection from the boxes.
 */
#include "ConfConexBD.h"

#include "QorButton.h"
#include "QorComboBox.h"
#include "QorConfigConexiones.h"
#include "QorDialecto.h"
#include "QorExcepcion.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorTeclasDialogo.h"
#include "QorVersion.h"

#include <QAction>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kCaptionInsertar = QStringLiteral("  Insertar");
const QString kCaptionModificar = QStringLiteral("  Modificar");
constexpr int kLongitudCampo = 100; // char(100) columns
// Item role on each row's first cell holding the profile's rowid, the key for every update, delete
// and password read.
constexpr int kRolFila = Qt::UserRole + 1;

// Grid columns; the password is left out on purpose.
const QStringList kColumnas = {QStringLiteral("id"), QStringLiteral("server"), QStringLiteral("puerto"),
                               QStringLiteral("db"), QStringLiteral("driver"), QStringLiteral("usuario")};

QLineEdit *NuevaCaja(QWidget *padre, const QString &nombre)
{
    auto *caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    caja->setMaxLength(kLongitudCampo);
    return caja;
}

TQorButton *NuevoBoton(QWidget *padre, const QString &nombre, const QString &caption)
{
    auto *boton = new TQorButton(caption, padre);
    boton->setObjectName(nombre);
    boton->setFixedSize(115, 34);
    boton->SetColorClick(QColor(135, 206, 235));
    boton->setFocusPolicy(Qt::StrongFocus);
    return boton;
}
} // namespace

TFConfConexBD::TFConfConexBD(TQorConnection *conexionConfig, const QString &idPerfil, QWidget *owner)
    : QDialog(owner), config_(conexionConfig), idPerfil_(idPerfil)
{
    // Every message and confirmation goes through these two members, set before any control is
    // built.
    MostrarMensaje = [this](const QString &texto) {
        QMessageBox::information(this, QStringLiteral("Corvena"), texto);
    };
    Confirmar = [this](const QString &pregunta) {
        return QMessageBox::question(this, QStringLiteral("Confirmación"), pregunta,
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
    };
    CrearControles();
}

TFConfConexBD::TFConfConexBD(TQorParametros *parametros, QWidget *owner)
    : TFConfConexBD(parametros ? parametros->ConnectionLocal : nullptr,
                    parametros ? parametros->ParamProg1 : QString(), owner)
{
}

TFConfConexBD::~TFConfConexBD() = default;

void TFConfConexBD::CrearControles()
{
    setObjectName(QStringLiteral("FConfConexBD"));
    setWindowTitle(QStringLiteral("Corvena - ") + VersionCorvena());
    setModal(true);
    resize(720, 520);

    lbTitulo = new QLabel(QStringLiteral("Gestión de Conexiones"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont fuenteTitulo = lbTitulo->font();
    fuenteTitulo.setPointSize(14);
    fuenteTitulo.setBold(true);
    lbTitulo->setFont(fuenteTitulo);

    modelo_ = new QStandardItemModel(0, kColumnas.size(), this);
    modelo_->setHorizontalHeaderLabels(kColumnas);
    grdConexiones = new QTableView(this);
    grdConexiones->setObjectName(QStringLiteral("grdConexiones"));
    grdConexiones->setModel(modelo_);
    grdConexiones->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdConexiones->setSelectionMode(QAbstractItemView::SingleSelection);
    grdConexiones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConexiones->horizontalHeader()->setStretchLastSection(true);
    grdConexiones->verticalHeader()->hide();
    // Modificar and Eliminar appear as the grid's right-click menu.
    grdConexiones->setContextMenuPolicy(Qt::ActionsContextMenu);

    actModificar = new QAction(QStringLiteral("Modificar"), this);
    actModificar->setObjectName(QStringLiteral("actModificar"));
    actEliminar = new QAction(QStringLiteral("Eliminar"), this);
    actEliminar->setObjectName(QStringLiteral("actEliminar"));
    grdConexiones->addAction(actModificar);
    grdConexiones->addAction(actEliminar);

    edParametro = NuevaCaja(this, QStringLiteral("edParametro"));
    edServidor = NuevaCaja(this, QStringLiteral("edServidor"));
    edPuerto = NuevaCaja(this, QStringLiteral("edPuerto"));
    edBaseDatos = NuevaCaja(this, QStringLiteral("edBaseDatos"));
    edUsuario = NuevaCaja(this, QStringLiteral("edUsuario"));
    edPassword = NuevaCaja(this, QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    qorcbDriver = new TQorComboBox(this);
    qorcbDriver->setObjectName(QStringLiteral("qorcbDriver"));

    auto *rejilla = new QGridLayout;
    const auto fila = [&](int n, const QString &etiqueta, QWidget *control) {
        // Two label-control pairs per grid row: n = 3, Puerto, goes to row 1, with its label in
        // column 2 and its box in column 3.
        rejilla->addWidget(new QLabel(etiqueta, this), n / 2, (n % 2) * 2);
        rejilla->addWidget(control, n / 2, (n % 2) * 2 + 1);
    };
    fila(0, QStringLiteral("Parametro"), edParametro);
    fila(1, QStringLiteral("Driver"), qorcbDriver);
    fila(2, QStringLiteral("Servidor"), edServidor);
    fila(3, QStringLiteral("Puerto"), edPuerto);
    fila(4, QStringLiteral("Base de Datos"), edBaseDatos);
    fila(5, QStringLiteral("Usuario"), edUsuario);
    fila(6, QStringLiteral("Contraseña"), edPassword);

    qorbGuardar = NuevoBoton(this, QStringLiteral("qorbGuardar"), kCaptionInsertar);
    qorbCancelar = NuevoBoton(this, QStringLiteral("qorbCancelar"), QStringLiteral("   Cancelar"));
    qorbSalir = NuevoBoton(this, QStringLiteral("qorbSalir"), QStringLiteral("Salir"));
    qorbComprobar = NuevoBoton(this, QStringLiteral("qorbComprobar"), QString());
    qorbComprobar->setFixedSize(40, 34);
    qorbComprobar->setToolTip(QStringLiteral("Comprobar Conexión"));
    qorbComprobar->SetIcono(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));

    auto *botones = new QHBoxLayout;
    botones->addWidget(qorbComprobar);
    botones->addStretch(1);
    botones->addWidget(qorbGuardar);
    botones->addWidget(qorbCancelar);
    botones->addWidget(qorbSalir);

    auto *columna = new QVBoxLayout(this);
    columna->addWidget(lbTitulo);
    columna->addWidget(grdConexiones, 1);
    columna->addLayout(rejilla);
    columna->addLayout(botones);

    connect(actModificar, &QAction::triggered, this, &TFConfConexBD::Modificar);
    connect(actEliminar, &QAction::triggered, this, &TFConfConexBD::Eliminar);
    connect(grdConexiones, &QTableView::doubleClicked, this, &TFConfConexBD::Modificar);
    connect(qorbGuardar, &TQorButton::clicked, this, &TFConfConexBD::Guardar);
    connect(qorbCancelar, &TQorButton::clicked, this, &TFConfConexBD::Cancelar);
    connect(qorbSalir, &TQorButton::clicked, this, &TFConfConexBD::reject);
    connect(qorbComprobar, &TQorButton::clicked, this, &TFConfConexBD::ComprobarConexion);
    new TQorTeclasDialogo(this, qorbGuardar, qorbSalir);
}

void TFConfConexBD::reject()
{
    // Salir is disabled while a change is open, so Escape, which QDialog turns into reject, cannot
    // close the dialog over unsaved boxes.
    if (qorbSalir->isEnabled())
        QDialog::reject();
}

void TFConfConexBD::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Once per showing, not on every return of the focus: a message box
    // closing would otherwise wipe the boxes being filled in.
    if (!evento->spontaneous())
        FormActivate();
}

void TFConfConexBD::FormActivate()
{
    if (!config_) {
        MostrarMensaje(QStringLiteral("No hay conexión con la configuración local (config.db)."));
        return;
    }
    // Opened here when closed, so the profiles can be read.
    if (!config_->Connected()) {
        try {
            AbrirConexionConfig(*config_); // a full disk still shows the profiles
        } catch (const EQorExcepcion &e) {
            MostrarMensaje(QStringLiteral("No se ha podido abrir la configuración local (config.db):\r") + e.Message());
            return;
        }
    }
    // Reloads keeping the current profile selected; FilaActual gives -1 on an empty grid, which
    // falls back to the first row.
    CargarPerfiles(FilaActual());
    // The profile id given to the dialog goes into the Parametro box on every showing.
    edParametro->setText(idPerfil_);
    qorcbDriver->Vaciar();
    qorcbDriver->AddRegistro(QStringLiteral("MySQL"), 1, true);
    qorcbDriver->AddRegistro(QStringLiteral("SQLite"), 2, true);
    qorcbDriver->PosicionaEnRegistro(1);
}

void TFConfConexBD::CargarPerfiles(qint64 filaASeleccionar)
{
    // Cleared first, so a missing or closed configuration leaves an empty grid.
    modelo_->removeRows(0, modelo_->rowCount());
    if (!config_ || !config_->Connected())
        return;
    TQorQuery q(config_);
    try {
        q.EjecutaOpen(QStringLiteral(" SELECT rowid AS fila, id, server, puerto, db, driver, usuario "
                                     "   FROM conexiones    ORDER BY rowid "));
    } catch (const EQorExcepcion &e) {
        MostrarMensaje(e.Message());
        return;
    }
    // Stays 0 when filaASeleccionar is not found, e.g. -1 or a deleted rowid, so the first row is
    // selected.
    int seleccion = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        QList<QStandardItem *> celdas;
        for (const QString &columna : kColumnas)
            celdas << new QStandardItem(q.FieldByName(columna).AsString());
        const qint64 fila = q.FieldByName(QStringLiteral("fila")).AsLargeInt();
        celdas.first()->setData(fila, kRolFila);
        if (fila == filaASeleccionar)
            seleccion = modelo_->rowCount();
        modelo_->appendRow(celdas);
    }
    if (modelo_->rowCount() > 0)
        grdConexiones->selectRow(seleccion);
}

qint64 TFConfConexBD::FilaActual() const
{
    if (modelo_->rowCount() == 0)
        return -1;
    const QModelIndex actual = grdConexiones->currentIndex();
    // With no current index, the first row is taken.
    const int fila = actual.isValid() ? actual.row() : 0;
    // Returns the rowid, not the grid row.
    return modelo_->item(fila, 0)->data(kRolFila).toLongLong();
}

QString TFConfConexBD::PasswordGuardado(qint64 fila)
{
    TQorQuery q(config_);
    // Returns an empty password when the query does not open; exceptions are left to the caller,
    // and ComprobarConexion catches them.
    if (!q.EjecutaOpen(QStringLiteral(" SELECT password FROM conexiones WHERE rowid = :fila "), {{"fila", fila}}))
        return {};
    return DescifrarPasswordConexion(q.FieldByName(QStringLiteral("password")).AsString(), kSemillaPasswordConexion);
}

void TFConfConexBD::Modificar()
{
    // A disabled grid means a change is already open.
    if (!grdConexiones->isEnabled() || modelo_->rowCount() == 0)
        return;
    filaEditada_ = FilaActual();
    // Same fallback to row 0 as FilaActual, so filaEditada_ and the copied cells describe one
    // profile.
    const int fila = grdConexiones->currentIndex().isValid() ? grdConexiones->currentIndex().row() : 0;
    const auto celda = [&](int columna) { return modelo_->item(fila, columna)->text(); };

    grdConexiones->setEnabled(false);
    qorbSalir->setEnabled(false);
    qorbGuardar->setText(kCaptionModificar);
    edParametro->setText(celda(0));
    edServidor->setText(celda(1));
    edPuerto->setText(celda(2));
    edBaseDatos->setText(celda(3));
    // MatchFixedString compares case-insensitively; an unknown driver leaves no selection.
    qorcbDriver->setCurrentIndex(qorcbDriver->findText(celda(4), Qt::MatchFixedString));
    edUsuario->setText(celda(5));
    // The stored password is never put in the box; leaving it empty keeps it on save.
    edPassword->clear();
    edPassword->setPlaceholderText(QStringLiteral("(sin cambios)"));
}

bool TFConfConexBD::Validar()
{
    const auto falta = [this](QWidget *control, const QString &mensaje) {
        MostrarMensaje(mensaje);
        control->setFocus();
        return false;
    };
    const auto vacia = [](const QLineEdit *caja) { return caja->text().trimmed().isEmpty(); };

    // Checks run in this order and stop at the first failure, whose control gets the focus.
    if (vacia(edParametro))
        return falta(edParametro, QStringLiteral("Debe indicar un Parametro"));
    // Only a MySQL profile names a server; SQLite opens a file in the local folder.
    if (!TQorDialecto::DeDriver(qorcbDriver->currentText()).BaseIncrustada() && vacia(edServidor))
        return falta(edServidor, QStringLiteral("Debe indicar un Servidor"));
    if (vacia(edPuerto))
        return falta(edPuerto, QStringLiteral("Debe indicar un Puerto"));
    if (vacia(edBaseDatos))
        return falta(edBaseDatos, QStringLiteral("Debe indicar una Base de Datos"));
    // A driver counts only when its text has a positive id in the combo, as MySQL 1 and SQLite 2
    // do after FormActivate.
    if (qorcbDriver->GetId(qorcbDriver->currentText()) <= 0)
        return falta(qorcbDriver, QStringLiteral("Debe indicar un Driver"));
    if (vacia(edUsuario))
        return falta(edUsuario, QStringLiteral("Debe indicar un Usuario"));
    bool esEntero = false;
    // Only a trimmed whole number passes: "3306" and " 3306 " pass, "33a6" fails.
    edPuerto->text().trimmed().toInt(&esEntero);
    if (!esEntero)
        return falta(edPuerto, QStringLiteral("'%1' no es un valor entero válido").arg(edPuerto->text()));
    if (!PasswordConexionRepresentable(edPassword->text()))
        return falta(edPassword, kMensajePasswordConexionNoRepresentable);
    return true;
}

void TFConfConexBD::Guardar()
{
    if (!config_ || !Validar())
        return;
    // The caption is the mode: kCaptionInsertar inserts, and anything else, kCaptionModificar
    // after Modificar, updates filaEditada_.
    const bool inserta = qorbGuardar->text() == kCaptionInsertar;
    TQorQuery q(config_);
    q.Campos.AddString(QStringLiteral("id"), edParametro->text());
    q.Campos.AddString(QStringLiteral("server"), edServidor->text());
    q.Campos.AddInteger(QStringLiteral("puerto"), edPuerto->text().trimmed().toInt());
    q.Campos.AddString(QStringLiteral("db"), edBaseDatos->text());
    q.Campos.AddString(QStringLiteral("driver"), qorcbDriver->currentText());
    q.Campos.AddString(QStringLiteral("usuario"), edUsuario->text());
    // On insert the password is always stored encrypted, even when empty; on a change, an empty
    // box leaves the column out, so the stored value stays.
    if (inserta || !edPassword->text().isEmpty())
        q.Campos.AddString(QStringLiteral("password"),
                           CifrarPasswordConexion(edPassword->text(), kSemillaPasswordConexion));
    qint64 fila = filaEditada_;
    try {
        if (inserta) {
            // EjecutaInsert gives the new rowid, used below to select the new profile; a negative
            // value means it failed.
            fila = q.EjecutaInsert(QStringLiteral("conexiones"));
            if (fila < 0)
                throw EQorExcepcion(QStringLiteral("No se ha podido guardar la conexión en la configuración local."));
        } else if (!q.EjecutaUpdate(QStringLiteral("conexiones"), QStringLiteral(" AND rowid = :fila"),
                                    {{"fila", filaEditada_}})) {
            throw EQorExcepcion(QStringLiteral("No se ha podido guardar la conexión en la configuración local."));
        }
    } catch (const EQorExcepcion &e) {
        // On failure the boxes and the mode are kept, so the user can retry.
        MostrarMensaje(e.Message());
        return;
    }
    // Reloads selecting the saved row, then clears the boxes and returns to insert mode.
    CargarPerfiles(fila);
    Resetear();
}

void TFConfConexBD::Resetear()
{
    // -1 means no profile is under change.
    filaEditada_ = -1;
    grdConexiones->setEnabled(true);
    qorbSalir->setEnabled(true);
    edParametro->clear();
    edServidor->clear();
    edPuerto->clear();
    edBaseDatos->clear();
    // No driver is selected, so a new profile must pick one before Validar accepts it.
    qorcbDriver->setCurrentIndex(-1);
    edUsuario->clear();
    edPassword->clear();
    edPassword->setPlaceholderText(QString());
    qorbGuardar->setText(kCaptionInsertar);
}

void TFConfConexBD::Cancelar()
{
    if (Confirmar(QStringLiteral("¿ Desea cancelar los cambios realizados ?")))
        Resetear();
}

void TFConfConexBD::Eliminar()
{
    // Same guard as Modificar: nothing is deleted while a change is open.
    if (!grdConexiones->isEnabled() || modelo_->rowCount() == 0)
        return;
    if (!Confirmar(QStringLiteral("¿ Desea eliminar el registro seleccionado ?")))
        return;
    const qint64 fila = FilaActual();
    try {
        TQorQuery(config_).EjecutaDelete(QStringLiteral("conexiones"), QStringLiteral(" AND rowid = :fila"),
                                         {{"fila", fila}});
    } catch (const EQorExcepcion &e) {
        MostrarMensaje(e.Message());
    }
    // Reloads even after a failed delete, so the grid shows what the table holds.
    CargarPerfiles();
}

void TFConfConexBD::ComprobarConexion()
{
    // The previous test connection is closed and its parameters dropped before new ones are built.
    conexionPrueba_.Close();
    conexionPrueba_.Params.clear();
    try {
        // On a change an empty box stands for the stored password.
        QString password = edPassword->text();
        // While a profile is being changed, an empty box means the stored password; a box holding
        // only blanks is sent as empty.
        if (password.isEmpty() && Modificando())
            password = PasswordGuardado(filaEditada_);
        else if (password.trimmed().isEmpty())
            password.clear();
        conexionPrueba_.Params = ParametrosConexionDePerfil(qorcbDriver->currentText(), edBaseDatos->text(),
                                                            edServidor->text(), edUsuario->text(), password,
                                                            edPuerto->text());
        conexionPrueba_.Open();
    } catch (const EQorExcepcion &e) {
        MostrarMensaje(QStringLiteral("Se ha producido un error al conectar con la Base de Datos\r") + e.Message());
        return;
    }
    // Success is reported only when Open leaves the connection connected.
    if (conexionPrueba_.Connected())
        MostrarMensaje(QStringLiteral("Conexión realizada con exito"));
}
