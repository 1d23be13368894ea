// A till of the tests: saves new tickets, lists articles or logs in with the
// gSOAP peer, in a process of its own (the peer's generated types bear the
// names of the service's own, so no program that holds the service links it).
//   webservice_caja_gsoap <url> tickets <how many> <company> <series> <customer> <article>
//       saves that many one-line tickets; the exit code is how many failed
//   webservice_caja_gsoap <url> ventas <seconds> <company> <series> <customer> <article>:<quantity>...
//       saves tickets with those lines (warehouse 1) for that long; prints how
//       many were saved; the exit code is how many failed (at most 99)
//   webservice_caja_gsoap <url> articulos <description>
//       prints the description of each article listed, one a line
//   webservice_caja_gsoap <url> hola
//       prints HolaMundo's answer
//   webservice_caja_gsoap <url> login <user> <password>
//       prints GetLogin's Procesado (1 or 0) and, on the next line, its Mensaje
// A call that gets no answer exits with 1, gSOAP's code and detail on stderr.
#include "cliente_gsoap.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A ticket of the till's company, series and customer (argv 4 to 6), paid cash.
TDocumentoGsoap Ticket(char **argv)
{
    TDocumentoGsoap ticket;
    ticket.Tipo = 3;
    ticket.Ref_Empresa = std::atoi(argv[4]);
    ticket.Ref_Serie = std::atoi(argv[5]);
    ticket.Ref_Cliente = std::atoi(argv[6]);
    ticket.Ref_Tipo_Pago = 1;
    return ticket;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 100;
    const std::string url = argv[1];
    const std::string orden = argv[2];
    if (orden == "tickets" && argc == 8) {
        TDocumentoGsoap ticket = Ticket(argv);
        ticket.Lineas.push_back({0, std::atoi(argv[7]), 1, "Café", "1", "1,50", "21,00"});
        int fallos = 0;
        for (int i = 0; i < std::atoi(argv[3]); ++i) {
            int id = 0;
            const TResultadoGsoap r = GsoapSetMaestroDetalle(url, "pepe", "secreta", ticket, &id);
            if (r.Error != 0 || !r.Procesado || id <= 0) {
                std::fprintf(stderr, "%d %s %s\n", r.Error, r.Detalle.c_str(), r.Mensaje.c_str());
                ++fallos;
            }
        }
        return fallos;
    }
    if (orden == "ventas" && argc >= 8) {
        TDocumentoGsoap ticket = Ticket(argv);
        for (int i = 7; i < argc; ++i) {
            const std::string linea = argv[i];
            const size_t dos = linea.find(':');
            ticket.Lineas.push_back({0, std::atoi(linea.substr(0, dos).c_str()), 1, "Venta", linea.substr(dos + 1), "1,50",
                                     "21,00"});
        }
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
        int guardados = 0, fallos = 0;
        while (std::chrono::steady_clock::now() < fin) {
            int id = 0;
            const TResultadoGsoap r = GsoapSetMaestroDetalle(url, "pepe", "secreta", ticket, &id);
            if (r.Error != 0 || !r.Procesado || id <= 0) {
                std::fprintf(stderr, "%d %s %s\n", r.Error, r.Detalle.c_str(), r.Mensaje.c_str());
                ++fallos;
            } else {
                ++guardados;
            }
        }
        std::printf("%d\n", guardados);
        return fallos > 99 ? 99 : fallos;
    }
    if (orden == "articulos" && argc == 4) {
        std::vector<std::string> descripciones;
        const TResultadoGsoap r = GsoapGetListadoArticulos(url, "pepe", "secreta", argv[3], &descripciones);
        if (r.Error != 0 || !r.Procesado) {
            std::fprintf(stderr, "%d %s %s\n", r.Error, r.Detalle.c_str(), r.Mensaje.c_str());
            return 1;
        }
        for (const std::string &d : descripciones)
            std::printf("%s\n", d.c_str());
        return 0;
    }
    if (orden == "hola" && argc == 3) {
        const TResultadoGsoap r = GsoapHolaMundo(url);
        if (r.Error != 0) {
            std::fprintf(stderr, "%d %s\n", r.Error, r.Detalle.c_str());
            return 1;
        }
        std::printf("%s\n", r.Texto.c_str());
        return 0;
    }
    if (orden == "login" && argc == 5) {
        const TResultadoGsoap r = GsoapGetLogin(url, argv[3], argv[4]);
        if (r.Error != 0 || !r.HayResultado) {
            std::fprintf(stderr, "%d %s\n", r.Error, r.Detalle.c_str());
            return 1;
        }
        std::printf("%d\n%s\n", r.Procesado ? 1 : 0, r.Mensaje.c_str());
        return 0;
    }
    return 100;
}
