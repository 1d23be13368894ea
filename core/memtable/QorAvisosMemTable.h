#pragma once
// What a TQorMemTable tells its views (through its signals) and when.
//
// Row by row while the views are listening; while controls are off
// (DisableControls, which nests) or inside a change of the whole table (a
// load, a new filter or index), a single reset instead: announced at the
// first change, finished when the last EnableControls or change ends.

class TQorMemTable;

class TQorAvisosMemTable {
public:
    explicit TQorAvisosMemTable(TQorMemTable &tabla) : tabla_(tabla) {}
    TQorAvisosMemTable(const TQorAvisosMemTable &) = delete;
    TQorAvisosMemTable &operator=(const TQorAvisosMemTable &) = delete;

    void DesactivarControles() { ++controlesDesactivados_; }
    void ActivarControles();
    bool ControlesDesactivados() const { return controlesDesactivados_ > 0; }

    // A change of the whole table while it lives: the views get one reset.
    class CambioGlobal {
    public:
        explicit CambioGlobal(TQorAvisosMemTable &avisos) : avisos_(avisos) { avisos_.IniciarCambioGlobal(); }
        ~CambioGlobal() { avisos_.TerminarCambioGlobal(); }
        CambioGlobal(const CambioGlobal &) = delete;
        CambioGlobal &operator=(const CambioGlobal &) = delete;

    private:
        TQorAvisosMemTable &avisos_;
    };
    void IniciarCambioGlobal();
    void TerminarCambioGlobal();

    // Positions are view positions.
    void InsercionAntes(int pos);
    void Insercion(int pos);
    void EliminacionAntes(int pos);
    void Eliminacion(int pos);
    void Modificacion(int pos);
    void FilaActual();

private:
    bool Silenciado() const { return controlesDesactivados_ > 0 || cambioGlobal_ > 0; }
    void AnunciarReinicio();

    TQorMemTable &tabla_;
    int controlesDesactivados_ = 0;
    bool reinicioPendiente_ = false;   // a reset was announced while silent
    int cambioGlobal_ = 0;
};
