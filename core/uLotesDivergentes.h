#pragma once
#include <QString>
#include <QStringList>

class TConexao;

// The divergent lots of closed receipts kept by receipt (tbEntradaLoteDivergente):
// per receipt, the products with a lot whose invoiced units differ from all it
// tallied, counted, segregated and returned, lots matched by product and number
// ignoring letter case. Written when a receipt closes; a closed receipt whose
// rows change afterwards is marked pending by the database's triggers
// (SqlGatilhos) and compared from its rows until it is written again.
namespace LotesDivergentes {

// Every lot row of the receipts whose code passes `entradas` (a test appended
// to the code, e.g. "= :pCdEntrada"): cdEntrada, cdProduto, chLote (the number
// in capitals) and qt, the invoiced units positive and the tallied negative.
QString SqlLinhas(const QString& entradas);

// The triggers (both engines' blocks) that mark pending a closed receipt whose
// invoiced or tallied lots change, whoever changes them (a lot renamed, rows
// written by another system), and a receipt that closes or is inserted
// closed. Safe to run again.
QString SqlGatilhos();

// The statements, in order, that write the divergent products of the receipt
// :pCdEntrada (none unless it is closed) and clear its pending mark.
const QStringList& SqlGravar();

// Writes those of every receipt marked pending (after an upgrade or a bulk load).
void GravarPendentes(TConexao& conexao);

// Every closed receipt marked pending and written: for a database whose
// receipts were never written (the upgrade that brings the table).
void GravarTodas(TConexao& conexao);

}  // namespace LotesDivergentes
