#pragma once
// The data step of a printed document (quote, delivery note, sales invoice,
// stock movement, and the payment tickets of invoices and delivery notes):
// copies the document into the report tables of the engine's data module.
//
//   CabMaestroDetalle  one row: company (from `empresas`), customer copy,
//                      code, date, header text, tax name, currency symbol,
//                      discount, retention and the totals per tax band
//   LinMaestroDetalle  the lines ("###" lines keep only their description)
//   RecMaestroDetalle  the receipts with their payment method's name
//
// and sets the engine's DatosEMail and SNombreFichero, loads the template
// (not for a ticket) and the company's logo into its picture "Logotipo".
// Registered as ServiciosImpresos().PrepararDocumento by
// RegistrarServiciosImpresos().

class TQorImpresos;

// The document is the engine's attached TQorGMaestroDetalle (idRegistro -1)
// or the one with that id, loaded for the occasion and released afterwards.
// False with the reason in the engine's Mensajes (no id, no such document)
// or Errores (template, database).
bool PrepararImpresoDocumento(TQorImpresos &motor, int idRegistro);
