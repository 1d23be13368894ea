#pragma once
// The saved article sent to the online shop (QorPublicacionTienda.h): its
// data, prices and every picture row, the ones deleted on the page included
// so the shop deletes them too. Pictures get the watermark only for an
// article a workshop ("taller") supplies, when the program's setting
// "MarcaDeAguaEnImagenesPrestaShop" asks for it.

#include <QStringList>

class TQorGArticulo;
class TQorParametros;
struct TQorArticuloTienda;

// The shop's view of the article; `versionQuorvel`: the reference is the
// article's number instead of its code.
TQorArticuloTienda ArticuloParaTienda(TQorGArticulo &articulo, TQorParametros &parametros, bool versionQuorvel);
// Sends it, when a shop is configured; what failed, one text a line.
QStringList PublicarArticuloEnTienda(TQorGArticulo &articulo, TQorParametros &parametros, bool versionQuorvel);
