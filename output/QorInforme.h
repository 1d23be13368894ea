#pragma once
// TQorInforme: a report layout (our own XML format, docs/formato_informes.md).
//
// A layout is one page ("Page1": paper size, orientation, margins) and a list
// of bands: report title, page header, group header, master data over a named
// data set, child, group footer, page footer and summary. Bands hold text
// boxes, pictures and lines. Every band and object has a name; code finds
// them by name and changes their visibility, position, size, text, font size
// and alignment before the report is prepared (no scripting). All measures
// are millimetres; font sizes are points.
//
// Data sets are the program's in-memory tables, given to the layout under the
// names the templates use ("CabMaestroDetalle", "LinMaestroDetalle",
// "RecMaestroDetalle", "frdsListadoBase"). The layout never owns them.

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class TQorMemTable;

enum class TQorTipoBanda {
    TituloInforme,   // once, at the top of the first page
    CabeceraPagina,  // at the top of every page
    CabeceraGrupo,   // before the rows of the next master data band
    Datos,           // once per row of its data set (once when it has none)
    Hija,            // right after its parent band, whenever that one prints
    PieGrupo,        // after the rows of the master data band before it
    PiePagina,       // at the bottom of every page
    Resumen,         // once, after everything else
};

enum class TQorAlineacionHorizontal { Izquierda, Derecha, Centro };
enum class TQorAlineacionVertical { Arriba, Centro, Abajo };
enum class TQorOrientacionPagina { Vertical, Apaisada };

// Sides of a text box frame.
enum TQorBordeTexto : int {
    BordeNinguno = 0,
    BordeIzquierdo = 1,
    BordeDerecho = 2,
    BordeSuperior = 4,
    BordeInferior = 8,
    BordeTodos = 15,
};

class TQorObjetoInforme {
public:
    enum class Clase { Texto, Imagen, Linea };
    virtual ~TQorObjetoInforme() = default;
    virtual Clase Tipo() const = 0;
    virtual std::unique_ptr<TQorObjetoInforme> Clonar() const = 0;

    QString Nombre;
    double Izquierda = 0, Arriba = 0, Ancho = 0, Alto = 0;   // within its band
    bool Visible = true;
};

// A text box. The text may hold the data-field markers [Conjunto."campo"]
// and the page markers [Page#] and [TotalPages#].
class TQorTextoInforme : public TQorObjetoInforme {
public:
    Clase Tipo() const override { return Clase::Texto; }
    std::unique_ptr<TQorObjetoInforme> Clonar() const override;

    QString Texto;
    QString Fuente = QStringLiteral("DejaVu Sans");
    double TamanyoFuente = 10;
    bool Negrita = false;
    bool Cursiva = false;
    TQorAlineacionHorizontal Alineacion = TQorAlineacionHorizontal::Izquierda;
    TQorAlineacionVertical AlineacionVertical = TQorAlineacionVertical::Arriba;
    bool AjusteLinea = true;   // word wrap within the width
    bool Estirar = false;      // grows to show all its text, pushing what lies below
    int Bordes = BordeNinguno;
    double GrosorBorde = 0.2;
};

// A picture: loaded from a file by the template or by code, or taken from a
// data field ([Conjunto."campo"] holding a file path or the picture's bytes in
// Base64). It is scaled into its rectangle keeping its proportions unless
// Proporcional is off.
class TQorImagenInforme : public TQorObjetoInforme {
public:
    Clase Tipo() const override { return Clase::Imagen; }
    std::unique_ptr<TQorObjetoInforme> Clonar() const override;
    // False (and the picture left as it was) when the file is not a picture
    // or the check refuses it before decoding (ComprobarImagen).
    bool CargarImagen(const QString &ruta);

    QImage Imagen;
    QString Datos;             // data-field marker; empty: the picture above
    bool Proporcional = true;
};

// A line from (Izquierda, Arriba) to (Izquierda + Ancho, Arriba + Alto).
class TQorLineaInforme : public TQorObjetoInforme {
public:
    Clase Tipo() const override { return Clase::Linea; }
    std::unique_ptr<TQorObjetoInforme> Clonar() const override;

    double Grosor = 0.2;
};

class TQorBandaInforme {
public:
    QString Nombre;
    TQorTipoBanda Tipo = TQorTipoBanda::Datos;
    double Alto = 0;
    bool Visible = true;
    QString Conjunto;                    // master data: the data set it repeats over
    QString Padre;                       // child band: its parent's name
    bool RepetirEnPaginaNueva = false;   // group header: printed again on each new page
    std::vector<std::unique_ptr<TQorObjetoInforme>> Objetos;
};

class TQorPaginaInforme {
public:
    QString Nombre = QStringLiteral("Page1");
    // Paper as laid out: width and height swap when the orientation changes.
    double Ancho = 210, Alto = 297;
    double MargenIzquierdo = 10, MargenDerecho = 10, MargenSuperior = 10, MargenInferior = 10;

    TQorOrientacionPagina Orientacion() const { return orientacion_; }
    void AsignarOrientacion(TQorOrientacionPagina orientacion);
    double AnchoImpresion() const { return Ancho - MargenIzquierdo - MargenDerecho; }

private:
    TQorOrientacionPagina orientacion_ = TQorOrientacionPagina::Vertical;
};

class TQorInforme {
public:
    TQorInforme() = default;
    TQorInforme(const TQorInforme &otro);
    TQorInforme &operator=(const TQorInforme &otro);

    // The template's version (attribute "version" of its root; 0 when missing).
    int Version = 0;
    TQorPaginaInforme Pagina;
    std::vector<std::unique_ptr<TQorBandaInforme>> Bandas;

    // Replaces the layout with the file's. False with the reason in *error
    // (in Spanish) when it cannot be read or is not a valid layout; the
    // layout is then left empty.
    bool CargarDesdeFichero(const QString &ruta, QString *error = nullptr);
    bool CargarDesdeTexto(const QByteArray &xml, QString *error = nullptr);
    void Vaciar();
    // The version a template file declares, without loading it; 0 when it
    // declares none or cannot be read.
    static int VersionDeFichero(const QString &ruta);

    // --- named objects (nullptr when there is none of that name and kind) ---
    TQorPaginaInforme *BuscarPagina(const QString &nombre);
    TQorBandaInforme *BuscarBanda(const QString &nombre);
    TQorObjetoInforme *BuscarObjeto(const QString &nombre);
    TQorTextoInforme *BuscarTexto(const QString &nombre);
    TQorImagenInforme *BuscarImagen(const QString &nombre);
    TQorLineaInforme *BuscarLinea(const QString &nombre);
    // True when a page, band or object has that name.
    bool ExisteComponente(const QString &nombre);

    // --- data sets ----------------------------------------------------------
    void AsignarConjunto(const QString &nombre, TQorMemTable *tabla);
    TQorMemTable *Conjunto(const QString &nombre) const;
    const QHash<QString, TQorMemTable *> &Conjuntos() const { return conjuntos_; }

private:
    QHash<QString, TQorMemTable *> conjuntos_;   // by lower-case name; not owned
};
