#pragma once
// The settings dialogs of the catalogue tables, each its table's definition
// (FGCatalogos.cpp) and the few steps of its own.

#include "QorDialogoCatalogo.h"

class QToolButton;

class TFGSeries : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGSeries(TQorParametros *parametros);
    // "Marcar como Predeterminada": the current series becomes the only default one.
    void MarcarComoPredeterminada();
    QAction *acMarcarPredeterminada = nullptr;

protected:
    void InicializaForm() override;
};

class TFGArticulosEstados : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGArticulosEstados(TQorParametros *parametros);
};

class TFGAlmacenes : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGAlmacenes(TQorParametros *parametros);
};

class TFGTallas : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGTallas(TQorParametros *parametros);
};

class TFGColores : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGColores(TQorParametros *parametros);
};

class TFGFormasPago : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGFormasPago(TQorParametros *parametros);

protected:
    bool ComprobarDatos(bool insertar) override;
};

class TFGPeriodicidades : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGPeriodicidades(TQorParametros *parametros);
};

class TFGTipoGastos : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGTipoGastos(TQorParametros *parametros);
};

class TFGCuentasCorreo : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGCuentasCorreo(TQorParametros *parametros);
    // "Marcar como cuenta de Soporte": the current account becomes the only support account.
    void MarcarComoSoporte();
    QAction *acMarcarSoporte = nullptr;

protected:
    void InicializaForm() override;
};

class TFGRutasSistema : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGRutasSistema(TQorParametros *parametros);
    QToolButton *tbBuscarClientes = nullptr; // chooses the folder

protected:
    void InicializaForm() override;
    bool ComprobarDatos(bool insertar) override;
    void AntesDeGuardar() override;
    void DespuesDeMostrar() override;
    void ModoCambiado(bool edicion) override;

private:
    void BuscarRuta();
};

class TFGLocales : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGLocales(TQorParametros *parametros);
};

class TFGFormatoEtiquetas : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGFormatoEtiquetas(TQorParametros *parametros);
};

class TFGTarifas : public TFGCatalogo {
    Q_OBJECT
public:
    explicit TFGTarifas(TQorParametros *parametros);
};
