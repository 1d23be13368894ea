/*
 * Edits the backup settings (destination folder, scheduled copies and their period in hours) and
 * lists the history of backups. The user can also run a backup by hand and act on a history row. A
 * TQorBackUps made in InicializaForm holds the settings, the history query and the last run's
 * errors. The grid is rebuilt from that query after the load, after each manual backup and after
 * each late history write. Aceptar saves the settings once the folder passes its check, and Salir
 * asks before discarding changes.
 */
#include "uFGCopiaSeguridad.h"

#include "QorBackUps.h"
#include "QorDialogoFicheros.h"
#include "QorEjecucionModal.h"
#include "QorExcepcion.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFGCopiaSeguridad::TFGCopiaSeguridad(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FGCopiaSeguridad"));
    AdvSmoothLabel4->setText(QStringLiteral("Copias de Seguridad"));
    connect(tbAceptar, &QToolButton::clicked, this, &TFGCopiaSeguridad::tbAceptarClick);

    auto *capa = new QVBoxLayout(pnlBase);
    auto *rejilla = new QGridLayout;
    rejilla->addWidget(new QLabel(QStringLiteral("Ruta de destino"), pnlBase), 0, 0);
    ruta = new QLineEdit(pnlBase);
    ruta->setObjectName(QStringLiteral("ruta"));
    rejilla->addWidget(ruta, 0, 1, 1, 3);
    tbRuta = new QToolButton(pnlBase);
    tbRuta->setObjectName(QStringLiteral("tbRuta"));
    tbRuta->setText(QStringLiteral("..."));
    rejilla->addWidget(tbRuta, 0, 4);
    programar_copias_automaticas = new QCheckBox(QStringLiteral(" Programar copias automáticas"), pnlBase);
    programar_copias_automaticas->setObjectName(QStringLiteral("programar_copias_automaticas"));
    rejilla->addWidget(programar_copias_automaticas, 1, 0, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Realizar copia cada"), pnlBase), 2, 0);
    // The field shows 24 until a saved period above zero replaces it.
    periodicidad_backup = new QLineEdit(QStringLiteral("24"), pnlBase);
    periodicidad_backup->setObjectName(QStringLiteral("periodicidad_backup"));
    // Digits only, whatever the locale: the text is read back as a whole number.
    auto *soloDigitos = new QIntValidator(0, 100000, periodicidad_backup);
    QLocale sinSeparadores = QLocale::c();
    // Group separators are rejected, so "1,000" or "1.000" cannot be typed; toInt could not read
    // either of them as 1000.
    sinSeparadores.setNumberOptions(QLocale::RejectGroupSeparator);
    soloDigitos->setLocale(sinSeparadores);
    periodicidad_backup->setValidator(soloDigitos);
    rejilla->addWidget(periodicidad_backup, 2, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Horas"), pnlBase), 2, 2);
    capa->addLayout(rejilla);
    tbCopiaDeSeguridad = new QPushButton(QStringLiteral("Realizar Copia de Seguridad"), pnlBase);
    tbCopiaDeSeguridad->setObjectName(QStringLiteral("tbCopiaDeSeguridad"));
    capa->addWidget(tbCopiaDeSeguridad);

    dbgRegistros = new QTableView(pnlBase);
    dbgRegistros->setObjectName(QStringLiteral("dbgRegistros"));
    dbgRegistros->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRegistros->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRegistros->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRegistros->horizontalHeader()->setStretchLastSection(true);
    // Four columns: date, station, user and a status icon. The icon's item holds 1 under
    // Qt::UserRole when the copy was processed, 0 otherwise.
    modelo_ = new QStandardItemModel(0, 4, this);
    modelo_->setHorizontalHeaderLabels(
        {QStringLiteral("Fecha"), QStringLiteral("Equipo"), QStringLiteral("Usuario"), QStringLiteral("Procesada")});
    dbgRegistros->setModel(modelo_);
    // Right-clicking the grid shows the actions added to it, which here is only Acceder al BackUp.
    dbgRegistros->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *acceder = new QAction(QStringLiteral("Acceder al BackUp"), dbgRegistros);
    acceder->setObjectName(QStringLiteral("AccederAlBackUp"));
    dbgRegistros->addAction(acceder);
    capa->addWidget(dbgRegistros, 1);

    connect(acceder, &QAction::triggered, this, &TFGCopiaSeguridad::AccederAlBackUp);
    connect(tbCopiaDeSeguridad, &QPushButton::clicked, this, &TFGCopiaSeguridad::tbCopiaDeSeguridadClick);
    // The period can be edited only while scheduling is ticked. InicializaForm also sets this
    // directly, because setChecked emits nothing when the box does not change.
    connect(programar_copias_automaticas, &QCheckBox::toggled, periodicidad_backup, &QWidget::setEnabled);
    connect(tbRuta, &QToolButton::clicked, this, [this] {
        TQorDialogoFicheros dialogo(this, QStringLiteral("Ruta de destino"), ruta->text());
        dialogo.setObjectName(QStringLiteral("dlgRutaDestino"));
        dialogo.setFileMode(QFileDialog::Directory);
        dialogo.setOption(QFileDialog::ShowDirsOnly);
        if (EjecutarDialogoModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return;
        QString carpeta = dialogo.selectedFiles().constFirst();
        // A trailing slash is added, so "D:/Copias" becomes "D:/Copias/".
        if (!carpeta.endsWith(QLatin1Char('/')))
            carpeta += QLatin1Char('/');
        ruta->setText(carpeta);
    });
}

TFGCopiaSeguridad::~TFGCopiaSeguridad()
{
    if (backUps_)
        backUps_->Liberar();
}

void TFGCopiaSeguridad::InicializaForm()
{
    backUps_ = std::make_unique<TQorBackUps>(nullptr, Parametros);
    backUps_->CargarHistorico = true;
    // A failed attempt's row written late (another station was writing).
    connect(backUps_.get(), &TQorBackUps::HistoricoGuardado, this, [this] {
        try {
            backUps_->EjecutaConsultaHistorico();
        } catch (const std::exception &e) {
            MostrarNotificacion(MensajeDeExcepcion(e));
        }
        MostrarHistorico();
    });
    // A failed load is only notified, and the form still opens with whatever the backup object
    // holds.
    try {
        backUps_->EjecutaConsultaHistorico();
        backUps_->CargarDatosBackUP();
    } catch (const std::exception &e) {
        MostrarNotificacion(MensajeDeExcepcion(e));
    }
    MostrarHistorico();
    ruta->setText(backUps_->RutaBackUP);
    programar_copias_automaticas->setChecked(backUps_->BackUpProgramadoActivo == 1);
    // A saved period of zero or below keeps the field's 24.
    if (backUps_->Realizar_Cada > 0)
        periodicidad_backup->setText(QString::number(backUps_->Realizar_Cada));
    periodicidad_backup->setEnabled(programar_copias_automaticas->isChecked());
    FormInicializado = true;
}

void TFGCopiaSeguridad::MostrarHistorico()
{
    // Rows are rebuilt from scratch each time, and an inactive query leaves the grid empty.
    modelo_->removeRows(0, modelo_->rowCount());
    TQorQuery &q = *backUps_->QueryHistorico;
    if (!q.Active())
        return;
    const QIcon correcta = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon fallida = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    // Rows follow the query's order, so grid row n is query record n; AccederAlBackUp relies on
    // this.
    for (q.First(); !q.Eof(); q.Next()) {
        const bool procesada = q.FieldByName(QStringLiteral("procesada")).AsInteger() == 1;
        auto *estado = new QStandardItem(procesada ? correcta : fallida, QString());
        estado->setData(procesada ? 1 : 0, Qt::UserRole);
        estado->setToolTip(q.FieldByName(QStringLiteral("errores")).AsString());
        modelo_->appendRow({new QStandardItem(q.FieldByName(QStringLiteral("fecha")).AsDateTime().toString(
                                QStringLiteral("dd/MM/yyyy H:mm:ss"))),
                            new QStandardItem(q.FieldByName(QStringLiteral("equipo")).AsString()),
                            new QStandardItem(q.FieldByName(QStringLiteral("usuario")).AsString()), estado});
    }
    // The query goes back to its first record, leaving it on a valid row rather than past its end.
    q.First();
}

bool TFGCopiaSeguridad::ComprobarRuta()
{
    if (ruta->text().trimmed().isEmpty()) {
        MostrarNotificacion(QStringLiteral("Debe de indicar una ruta"));
        ruta->setFocus();
        return false;
    }
    // A folder that does not exist is accepted if the user confirms; an empty or blank one is
    // always refused.
    if (!QDir(ruta->text()).exists() &&
        !GMensajes->ShowMensajeDLG(QStringLiteral("La ruta indicada no existe ¿Desea continuar?")))
        return false;
    return true;
}

void TFGCopiaSeguridad::tbCopiaDeSeguridadClick()
{
    if (!ComprobarRuta())
        return;
    backUps_->RutaBackUP = ruta->text();
    // The copy runs on this thread and blocks the form. Errors listed alongside a reported success
    // are still shown as an error.
    const bool correcta = backUps_->IniciarBackUp(false);
    if (!correcta || !backUps_->STLErrores.isEmpty())
        GMensajes->ShowError(backUps_->STLErrores.join(QLatin1Char('\n')));
    else
        GMensajes->ShowMensaje(QStringLiteral("Copia realizada en %1")
                                   .arg(QDir::toNativeSeparators(backUps_->RutaBackUpBD + backUps_->FicheroBackUpBD)));
    // The grid is refreshed after failures as well, since the attempt may have written a history
    // row.
    MostrarHistorico();
}

void TFGCopiaSeguridad::tbAceptarClick()
{
    if (!ComprobarRuta())
        return;
    backUps_->RutaBackUP = ruta->text();
    backUps_->BackUpProgramadoActivo = programar_copias_automaticas->isChecked() ? 1 : 0;
    // An empty field saves as 0; otherwise the validator keeps the value between 0 and 100000.
    backUps_->Realizar_Cada = periodicidad_backup->text().trimmed().toInt();
    try {
        backUps_->GuardarDatosBackUP();
    } catch (const std::exception &e) {
        GMensajes->ShowError(MensajeDeExcepcion(e));
        return;
    }
    // The dialog closes only after the settings are saved; a failed save leaves it open.
    accept();
}

void TFGCopiaSeguridad::tbSalirClick()
{
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar los cambios realizados?")))
        done(QDialog::Rejected);
}

void TFGCopiaSeguridad::AccederAlBackUp()
{
    // Any cell of the row will do, because only its row number is used.
    const QModelIndex actual = dbgRegistros->currentIndex();
    if (!actual.isValid()) {
        GMensajes->ShowMensaje(QStringLiteral("Seleccione una copia del histórico."));
        return;
    }
    // The row and the record match because MostrarHistorico appends rows in query order and the
    // grid has no sorting.
    backUps_->QueryHistorico->MoverA(actual.row());
    const QString motivo = backUps_->AbrirRutaCopia();
    // An empty reason means nothing needs to be shown.
    if (!motivo.isEmpty())
        GMensajes->ShowMensaje(motivo);
}
