#pragma once
// Printing lays reports out with Qt's painter and fonts, which need a
// QGuiApplication. A web-server process has none: the service makes one of
// its own, with the offscreen platform (no display), once per process,
// before its threads serve. Nothing when the process already has an
// application object (the tests, the desktop).
void PrepararSistemaGraficoServicio();
