// A till of the tests: saves new tickets or lists articles with the gSOAP
// peer, in a process of its own.
//   webservice_caja_gsoap <url> tickets <how many> <company> <series> <customer> <article>
//       saves that many one-line tickets; the exit code is how many failed
//   webservice_caja_gsoap <url> articulos <description>
//       prints the description of each article listed, one a line
#include "cliente_gsoap.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 100;
    const std::string url = argv[1];
    const std::string orden = argv[2];
    if (orden == "tickets" && argc == 8) {
        TDocumentoGsoap ticket;
        ticket.Tipo = 3;
        ticket.Ref_Empresa = std::atoi(argv[4]);
        ticket.Ref_Serie = std::atoi(argv[5]);
        ticket.Ref_Cliente = std::atoi(argv[6]);
        ticket.Ref_Tipo_Pago = 1;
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
    return 100;
}
