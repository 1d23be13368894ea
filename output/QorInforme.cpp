/*
 * Loads report layouts from XML into TQorInforme, deep-copies them, and looks up their page, bands
 * and objects by name. CargarDesdeTexto and CargarDesdeFichero empty the layout and hand a
 * QXmlStreamReader to the file-local Lector. Lector's Informe walks the root element, one page
 * element and the band elements, and its Banda reads the text, picture and line children into each
 * band. Lector keeps the first error message and a set of lower-cased names, so names are unique
 * regardless of case across the page, the bands and the objects. On any failure the layout is
 * emptied again, while the table of data sets is kept, since Vaciar never touches it.
 */
#include "QorInforme.h"
#include "QorImagenes.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSet>
#include <QXmlStreamReader>

#include <utility>

// Each Clonar copy-constructs its own concrete type, so the clone keeps its kind and every field;
// operator= relies on this to deep-copy band objects.
std::unique_ptr<TQorObjetoInforme> TQorTextoInforme::Clonar() const { return std::make_unique<TQorTextoInforme>(*this); }
std::unique_ptr<TQorObjetoInforme> TQorImagenInforme::Clonar() const { return std::make_unique<TQorImagenInforme>(*this); }
std::unique_ptr<TQorObjetoInforme> TQorLineaInforme::Clonar() const { return std::make_unique<TQorLineaInforme>(*this); }

// Reads the picture through LeerImagenComprobada and only replaces Imagen when the result is not
// null.
bool TQorImagenInforme::CargarImagen(const QString &ruta)
{
    const QImage imagen = LeerImagenComprobada(ruta);
    if (imagen.isNull())
        return false;
    Imagen = imagen;
    return true;
}

// Swaps width and height only when the orientation actually changes, so setting the same
// orientation twice leaves the sheet as it is.
void TQorPaginaInforme::AsignarOrientacion(TQorOrientacionPagina orientacion)
{
    if (orientacion == orientacion_)
        return;
    orientacion_ = orientacion;
    std::swap(Ancho, Alto);
}

// --- copies ------------------------------------------------------------------

TQorInforme::TQorInforme(const TQorInforme &otro) { *this = otro; }

// Data-set pointers are copied as they stand, since the layout does not own them. Bands are
// rebuilt one by one because they hold unique_ptr objects.
TQorInforme &TQorInforme::operator=(const TQorInforme &otro)
{
    if (this == &otro)
        return *this;
    Version = otro.Version;
    Pagina = otro.Pagina;
    conjuntos_ = otro.conjuntos_;
    // The old bands are dropped before copying, so the target ends with exactly the source's
    // bands.
    Bandas.clear();
    for (const auto &banda : otro.Bandas) {
        // Band fields are copied by hand, so a field added to TQorBandaInforme must be added here
        // too or copies will lose it.
        auto copia = std::make_unique<TQorBandaInforme>();
        copia->Nombre = banda->Nombre;
        copia->Tipo = banda->Tipo;
        copia->Alto = banda->Alto;
        copia->Visible = banda->Visible;
        copia->Conjunto = banda->Conjunto;
        copia->Padre = banda->Padre;
        copia->RepetirEnPaginaNueva = banda->RepetirEnPaginaNueva;
        for (const auto &objeto : banda->Objetos)
            copia->Objetos.push_back(objeto->Clonar());
        Bandas.push_back(std::move(copia));
    }
    return *this;
}

// Resets version, page and bands but not conjuntos_, so data sets already given to the layout
// survive a reload.
void TQorInforme::Vaciar()
{
    Version = 0;
    Pagina = TQorPaginaInforme();
    Bandas.clear();
}

// --- reading -------------------------------------------------------------------

namespace {

// One-shot parser state for a single load; error holds the first failure and nombres the
// lower-cased names seen so far.
struct Lector {
    QXmlStreamReader xml;
    QString carpeta;   // for pictures named by a relative path
    QString error;
    QSet<QString> nombres;

    // Keeps only the first message, so the innermost failure is what reaches the caller; it always
    // returns false so callers can write return Fallo(...).
    bool Fallo(const QString &texto)
    {
        if (error.isEmpty())
            error = texto;
        return false;
    }

    QString Atributo(const char *nombre) const { return xml.attributes().value(QLatin1String(nombre)).toString(); }
    bool Tiene(const char *nombre) const { return xml.attributes().hasAttribute(QLatin1String(nombre)); }

    // A missing attribute is not an error and leaves destino at its default; a present one is
    // trimmed first, so x=" 12.5 " gives 12.5, while x="12,5" fails.
    bool Numero(const char *nombre, double &destino)
    {
        if (!Tiene(nombre))
            return true;
        bool ok = false;
        const double valor = Atributo(nombre).trimmed().toDouble(&ok);
        if (!ok)
            return Fallo(QStringLiteral("El atributo %1 de <%2> no es un número: «%3» (línea %4)")
                             .arg(QLatin1String(nombre), xml.name().toString(), Atributo(nombre))
                             .arg(xml.lineNumber()));
        destino = valor;
        return true;
    }

    // Accepts si, sí and no in any case, since the value is lower-cased first; for example "Sí"
    // becomes "sí" and sets true. Anything else, including an empty value, fails.
    bool SiNo(const char *nombre, bool &destino)
    {
        if (!Tiene(nombre))
            return true;
        const QString valor = Atributo(nombre).trimmed().toLower();
        if (valor == QLatin1String("si") || valor == QLatin1String("sí"))
            destino = true;
        else if (valor == QLatin1String("no"))
            destino = false;
        else
            return Fallo(QStringLiteral("El atributo %1 de <%2> debe ser «si» o «no»: «%3» (línea %4)")
                             .arg(QLatin1String(nombre), xml.name().toString(), Atributo(nombre))
                             .arg(xml.lineNumber()));
        return true;
    }

    // An empty name fails only when obligatorio; an optional empty name is not recorded, so
    // several nameless pages would not clash.
    bool Nombre(QString &destino, bool obligatorio)
    {
        destino = Atributo("nombre").trimmed();
        if (destino.isEmpty())
            return obligatorio ? Fallo(QStringLiteral("Falta el nombre de <%1> (línea %2)")
                                           .arg(xml.name().toString())
                                           .arg(xml.lineNumber()))
                               : true;
        // Names are compared lower-cased, so "Total" and "TOTAL" in different bands count as
        // repeated.
        if (nombres.contains(destino.toLower()))
            return Fallo(QStringLiteral("El nombre %1 está repetido en el impreso (línea %2)")
                             .arg(destino)
                             .arg(xml.lineNumber()));
        nombres.insert(destino.toLower());
        return true;
    }

    bool Rectangulo(TQorObjetoInforme &objeto)
    {
        // Short-circuit order matters: the name is checked and recorded before the numbers, and
        // the first bad attribute stops the rest.
        return Nombre(objeto.Nombre, true) && Numero("x", objeto.Izquierda) && Numero("y", objeto.Arriba) &&
               Numero("ancho", objeto.Ancho) && Numero("alto", objeto.Alto) && SiNo("visible", objeto.Visible);
    }

    bool Pagina(TQorPaginaInforme &pagina)
    {
        QString nombre;
        if (!Nombre(nombre, false))
            return false;
        // Without a nombre attribute the page keeps its default name.
        if (!nombre.isEmpty())
            pagina.Nombre = nombre;
        if (!Numero("ancho", pagina.Ancho) || !Numero("alto", pagina.Alto) ||
            !Numero("margen_izquierdo", pagina.MargenIzquierdo) || !Numero("margen_derecho", pagina.MargenDerecho) ||
            !Numero("margen_superior", pagina.MargenSuperior) || !Numero("margen_inferior", pagina.MargenInferior))
            return false;
        // The size is checked before the swap below, on the values as written.
        if (pagina.Ancho <= 0 || pagina.Alto <= 0)
            return Fallo(QStringLiteral("La página debe tener ancho y alto mayores que cero"));
        const QString orientacion = Atributo("orientacion").trimmed().toLower();
        // The sheet may be given either way round; the orientation lays it out.
        const bool apaisada = orientacion == QLatin1String("apaisada");
        if (!orientacion.isEmpty() && !apaisada && orientacion != QLatin1String("vertical"))
            return Fallo(QStringLiteral("Orientación de página no válida: «%1»").arg(orientacion));
        // The sheet is first normalised to portrait and then turned if apaisada. For example,
        // ancho=297 alto=210 with no orientation gives 210x297; with apaisada it becomes 297x210.
        // This relies on informe.Pagina being freshly reset to Vertical by Vaciar, otherwise
        // AsignarOrientacion would not swap.
        if (pagina.Ancho > pagina.Alto)
            std::swap(pagina.Ancho, pagina.Alto);   // as a portrait sheet first
        if (apaisada)
            pagina.AsignarOrientacion(TQorOrientacionPagina::Apaisada);
        // Any child elements of <pagina> are skipped unread.
        xml.skipCurrentElement();
        return true;
    }

    bool Texto(TQorBandaInforme &banda)
    {
        auto texto = std::make_unique<TQorTextoInforme>();
        if (!Rectangulo(*texto) || !Numero("tamanyo", texto->TamanyoFuente) || !SiNo("negrita", texto->Negrita) ||
            !SiNo("cursiva", texto->Cursiva) || !SiNo("ajuste_linea", texto->AjusteLinea) ||
            !SiNo("estirar", texto->Estirar) || !Numero("grosor_borde", texto->GrosorBorde))
            return false;
        if (Tiene("fuente") && !Atributo("fuente").trimmed().isEmpty())
            texto->Fuente = Atributo("fuente").trimmed();
        const QString alineacion = Atributo("alineacion").trimmed().toLower();
        if (alineacion == QLatin1String("derecha"))
            texto->Alineacion = TQorAlineacionHorizontal::Derecha;
        else if (alineacion == QLatin1String("centro"))
            texto->Alineacion = TQorAlineacionHorizontal::Centro;
        else if (!alineacion.isEmpty() && alineacion != QLatin1String("izquierda"))
            return Fallo(QStringLiteral("Alineación no válida en %1: «%2»").arg(texto->Nombre, alineacion));
        const QString vertical = Atributo("alineacion_vertical").trimmed().toLower();
        if (vertical == QLatin1String("centro"))
            texto->AlineacionVertical = TQorAlineacionVertical::Centro;
        else if (vertical == QLatin1String("abajo"))
            texto->AlineacionVertical = TQorAlineacionVertical::Abajo;
        else if (!vertical.isEmpty() && vertical != QLatin1String("arriba"))
            return Fallo(QStringLiteral("Alineación vertical no válida en %1: «%2»").arg(texto->Nombre, vertical));
        // Parts are comma-separated and combined with OR: "izquierdo, superior" gives 1|4 = 5. An
        // empty attribute leaves BordeNinguno, and "ninguno" adds nothing to flags already set.
        const QStringList bordes = Atributo("bordes").toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &b : bordes) {
            const QString borde = b.trimmed();
            if (borde == QLatin1String("todos"))
                texto->Bordes |= BordeTodos;
            else if (borde == QLatin1String("izquierdo"))
                texto->Bordes |= BordeIzquierdo;
            else if (borde == QLatin1String("derecho"))
                texto->Bordes |= BordeDerecho;
            else if (borde == QLatin1String("superior"))
                texto->Bordes |= BordeSuperior;
            else if (borde == QLatin1String("inferior"))
                texto->Bordes |= BordeInferior;
            else if (borde != QLatin1String("ninguno"))
                return Fallo(QStringLiteral("Borde no válido en %1: «%2»").arg(texto->Nombre, borde));
        }
        // Checked after parsing, so a missing tamanyo keeps the default of 10 and passes, while
        // tamanyo="0" fails.
        if (texto->TamanyoFuente <= 0)
            return Fallo(QStringLiteral("El tamaño de letra de %1 debe ser mayor que cero").arg(texto->Nombre));
        // This consumes the element through its end tag. A child element inside <texto> sets a
        // reader error, which makes the band and root loops stop and Informe report invalid XML.
        texto->Texto = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        banda.Objetos.push_back(std::move(texto));
        return true;
    }

    bool Imagen(TQorBandaInforme &banda)
    {
        auto imagen = std::make_unique<TQorImagenInforme>();
        if (!Rectangulo(*imagen) || !SiNo("proporcional", imagen->Proporcional))
            return false;
        // Datos is stored as written; nothing here checks the marker.
        imagen->Datos = Atributo("datos").trimmed();
        const QString fichero = Atributo("fichero").trimmed();
        // A missing picture file leaves the picture empty, as a missing logo does.
        if (!fichero.isEmpty())
            imagen->CargarImagen(QDir(carpeta).absoluteFilePath(fichero));
        banda.Objetos.push_back(std::move(imagen));
        xml.skipCurrentElement();
        return true;
    }

    bool Linea(TQorBandaInforme &banda)
    {
        auto linea = std::make_unique<TQorLineaInforme>();
        if (!Rectangulo(*linea) || !Numero("grosor", linea->Grosor))
            return false;
        banda.Objetos.push_back(std::move(linea));
        xml.skipCurrentElement();
        return true;
    }

    bool Banda(TQorInforme &informe)
    {
        // An unknown or missing tipo, which becomes an empty string, is not in this table and
        // fails the band.
        static const QHash<QString, TQorTipoBanda> tipos{
            {QStringLiteral("titulo_informe"), TQorTipoBanda::TituloInforme},
            {QStringLiteral("cabecera_pagina"), TQorTipoBanda::CabeceraPagina},
            {QStringLiteral("cabecera_grupo"), TQorTipoBanda::CabeceraGrupo},
            {QStringLiteral("datos"), TQorTipoBanda::Datos},
            {QStringLiteral("hija"), TQorTipoBanda::Hija},
            {QStringLiteral("pie_grupo"), TQorTipoBanda::PieGrupo},
            {QStringLiteral("pie_pagina"), TQorTipoBanda::PiePagina},
            {QStringLiteral("resumen"), TQorTipoBanda::Resumen},
        };
        auto banda = std::make_unique<TQorBandaInforme>();
        if (!Nombre(banda->Nombre, true) || !Numero("alto", banda->Alto) || !SiNo("visible", banda->Visible) ||
            !SiNo("repetir", banda->RepetirEnPaginaNueva))
            return false;
        const QString tipo = Atributo("tipo").trimmed().toLower();
        if (!tipos.contains(tipo))
            return Fallo(QStringLiteral("Tipo de banda no válido en %1: «%2»").arg(banda->Nombre, tipo));
        banda->Tipo = tipos.value(tipo);
        // Conjunto is taken as written and not checked against the data sets given to the layout.
        banda->Conjunto = Atributo("conjunto").trimmed();
        banda->Padre = Atributo("padre").trimmed();
        // Only the presence of the parent's name is checked here; whether that band exists is
        // checked in Informe once all bands are read, so a parent may appear after its child.
        if (banda->Tipo == TQorTipoBanda::Hija && banda->Padre.isEmpty())
            return Fallo(QStringLiteral("La banda hija %1 no indica su banda padre").arg(banda->Nombre));
        // Runs until the band's end tag or a reader error; any element other than texto, imagen or
        // linea fails.
        while (xml.readNextStartElement()) {
            bool ok = false;
            if (xml.name() == QLatin1String("texto"))
                ok = Texto(*banda);
            else if (xml.name() == QLatin1String("imagen"))
                ok = Imagen(*banda);
            else if (xml.name() == QLatin1String("linea"))
                ok = Linea(*banda);
            else
                ok = Fallo(QStringLiteral("Elemento desconocido <%1> en la banda %2 (línea %3)")
                               .arg(xml.name().toString(), banda->Nombre)
                               .arg(xml.lineNumber()));
            if (!ok)
                return false;
        }
        // The band is added only after all its objects are read, so a failing band never appears
        // in the layout.
        informe.Bandas.push_back(std::move(banda));
        return true;
    }

    bool Informe(TQorInforme &informe)
    {
        if (!xml.readNextStartElement())
            return Fallo(QStringLiteral("El archivo no contiene ningún impreso"));
        if (xml.name() != QLatin1String("informe"))
            return Fallo(QStringLiteral("El elemento raíz debe ser <informe>, no <%1>").arg(xml.name().toString()));
        // A missing version keeps 0 from Vaciar; a non-integer such as "1.5" fails.
        if (Tiene("version")) {
            bool ok = false;
            informe.Version = Atributo("version").trimmed().toInt(&ok);
            if (!ok)
                return Fallo(QStringLiteral("La versión del impreso no es un número entero"));
        }
        bool hayPagina = false;
        while (xml.readNextStartElement()) {
            bool ok = false;
            if (xml.name() == QLatin1String("pagina")) {
                // At most one <pagina>; with none the page keeps its defaults.
                if (hayPagina)
                    return Fallo(QStringLiteral("El impreso tiene más de una página"));
                hayPagina = true;
                ok = Pagina(informe.Pagina);
            } else if (xml.name() == QLatin1String("banda")) {
                ok = Banda(informe);
            } else {
                ok = Fallo(QStringLiteral("Elemento desconocido <%1> (línea %2)")
                               .arg(xml.name().toString())
                               .arg(xml.lineNumber()));
            }
            if (!ok)
                return false;
        }
        // readNextStartElement also returns false on malformed XML, so the loop's end alone does
        // not mean success.
        if (xml.hasError())
            return Fallo(QStringLiteral("El archivo no es un XML válido: %1 (línea %2)")
                             .arg(xml.errorString())
                             .arg(xml.lineNumber()));
        // Every child must name a band of the layout.
        for (const auto &banda : informe.Bandas)
            if (banda->Tipo == TQorTipoBanda::Hija && !informe.BuscarBanda(banda->Padre))
                return Fallo(QStringLiteral("La banda padre %1 de la banda %2 no existe")
                                 .arg(banda->Padre, banda->Nombre));
        return true;
    }
};

} // namespace

// Empties the layout both before reading and after a failure, so on false it is always left empty
// whatever was read. The error falls back to the reader's message when Lector recorded none.
bool TQorInforme::CargarDesdeTexto(const QByteArray &xml, QString *error)
{
    Vaciar();
    Lector lector;
    lector.xml.addData(xml);
    if (!lector.Informe(*this)) {
        QString texto = lector.error;
        if (lector.xml.hasError() && texto.isEmpty())
            texto = QStringLiteral("El archivo no es un XML válido: %1").arg(lector.xml.errorString());
        if (error)
            *error = texto;
        Vaciar();
        return false;
    }
    return true;
}

bool TQorInforme::CargarDesdeFichero(const QString &ruta, QString *error)
{
    // On an open failure the layout is already empty from this call.
    Vaciar();
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se puede leer %1: %2").arg(ruta, fichero.errorString());
        return false;
    }
    Lector lector;
    // Lets <imagen fichero="..."> paths be relative to the template's own folder.
    lector.carpeta = QFileInfo(ruta).absolutePath();
    lector.xml.setDevice(&fichero);
    if (!lector.Informe(*this)) {
        if (error)
            *error = lector.error.isEmpty() ? lector.xml.errorString() : lector.error;
        Vaciar();
        return false;
    }
    return true;
}

// Reads only the root's start tag, so a file broken further on still reports its version. A wrong
// root, an unreadable file or a non-numeric version gives 0.
int TQorInforme::VersionDeFichero(const QString &ruta)
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly))
        return 0;
    QXmlStreamReader xml(&fichero);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("informe"))
        return 0;
    return xml.attributes().value(QLatin1String("version")).toInt();
}

// --- names -------------------------------------------------------------------

TQorPaginaInforme *TQorInforme::BuscarPagina(const QString &nombre)
{
    // The layout has a single page, so this is a case-insensitive match on its name.
    return Pagina.Nombre.compare(nombre, Qt::CaseInsensitive) == 0 ? &Pagina : nullptr;
}

TQorBandaInforme *TQorInforme::BuscarBanda(const QString &nombre)
{
    // Returns the first match in band order; loaded names are unique, but code may rename bands
    // later.
    for (const auto &banda : Bandas)
        if (banda->Nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return banda.get();
    return nullptr;
}

TQorObjetoInforme *TQorInforme::BuscarObjeto(const QString &nombre)
{
    // Searches bands in order and each band's objects in order, returning the first
    // case-insensitive match.
    for (const auto &banda : Bandas)
        for (const auto &objeto : banda->Objetos)
            if (objeto->Nombre.compare(nombre, Qt::CaseInsensitive) == 0)
                return objeto.get();
    return nullptr;
}

TQorTextoInforme *TQorInforme::BuscarTexto(const QString &nombre)
{
    // Since names are unique across kinds, a name held by a picture or line gives nullptr rather
    // than a later text of that name. The Tipo check is what justifies the static_cast.
    TQorObjetoInforme *objeto = BuscarObjeto(nombre);
    return objeto && objeto->Tipo() == TQorObjetoInforme::Clase::Texto ? static_cast<TQorTextoInforme *>(objeto)
                                                                        : nullptr;
}

TQorImagenInforme *TQorInforme::BuscarImagen(const QString &nombre)
{
    TQorObjetoInforme *objeto = BuscarObjeto(nombre);
    return objeto && objeto->Tipo() == TQorObjetoInforme::Clase::Imagen ? static_cast<TQorImagenInforme *>(objeto)
                                                                         : nullptr;
}

TQorLineaInforme *TQorInforme::BuscarLinea(const QString &nombre)
{
    TQorObjetoInforme *objeto = BuscarObjeto(nombre);
    return objeto && objeto->Tipo() == TQorObjetoInforme::Clase::Linea ? static_cast<TQorLineaInforme *>(objeto)
                                                                        : nullptr;
}

bool TQorInforme::ExisteComponente(const QString &nombre)
{
    // Checks the page first, then bands, then objects, stopping at the first hit.
    return BuscarPagina(nombre) || BuscarBanda(nombre) || BuscarObjeto(nombre);
}

void TQorInforme::AsignarConjunto(const QString &nombre, TQorMemTable *tabla)
{
    // A null table removes the entry. Keys are lower-cased, so later lookups through Conjunto
    // ignore case.
    if (tabla)
        conjuntos_.insert(nombre.toLower(), tabla);
    else
        conjuntos_.remove(nombre.toLower());
}

// Gives nullptr for a name never assigned, as QHash::value returns a default-constructed pointer.
TQorMemTable *TQorInforme::Conjunto(const QString &nombre) const { return conjuntos_.value(nombre.toLower()); }
