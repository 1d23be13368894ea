#pragma once
// A document line nobody has filled in: the new line a lines grid opens
// ready for the next code, or "Insertar" left as it came. It was never
// stored and holds nothing a user gave it: no article, no origin line, no
// code, no description, no quantity and no price (the tax rate and the
// discount the document proposes do not count). Such a line is never
// stored: the save takes it off, and so may a screen before it prints or
// adds a line after it.

class TQorMemTable;

// The current row of a document's Lineas.
bool EsLineaNuevaEnBlanco(TQorMemTable &lineas);
// The last row of Lineas, when it is such a line; the current row is left
// where it was.
bool UltimaLineaNuevaEnBlanco(TQorMemTable &lineas);
// Takes every such line off Lineas; the current row stays on the line it
// was on when that one stays. True when a line went.
bool QuitarLineasNuevasEnBlanco(TQorMemTable &lineas);
