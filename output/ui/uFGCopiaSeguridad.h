#pragma once
// "Copias de Seguridad": the backup folder and the automatic-backup
// settings, the history of attempts and a button that backs up at once.

#include "uFormularioBase.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
class TQorBackUps;

class TFGCopiaSeguridad : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFGCopiaSeguridad(TQorParametros *parametro);
    ~TFGCopiaSeguridad() override;

    QLineEdit *ruta = nullptr;
    QToolButton *tbRuta = nullptr;
    QCheckBox *programar_copias_automaticas = nullptr;
    QLineEdit *periodicidad_backup = nullptr;
    QPushButton *tbCopiaDeSeguridad = nullptr;
    QTableView *dbgRegistros = nullptr;

    // The dialog's own backup manager (tests look at it).
    TQorBackUps *BackUps() const { return backUps_.get(); }

    void tbCopiaDeSeguridadClick();
    void tbAceptarClick();
    void tbSalirClick() override;
    void AccederAlBackUp();

protected:
    void InicializaForm() override;

private:
    bool ComprobarRuta();
    void MostrarHistorico();

    std::unique_ptr<TQorBackUps> backUps_;
    QStandardItemModel *modelo_ = nullptr;
};
