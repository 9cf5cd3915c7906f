# The layering check sees every way a form could run a statement: a copy of a
# form tree with one planted file is refused for each, and a form that only
# opens the database, names its server and calls business classes is not.
# CHECAGEM is tests/camadas.cmake, PASTA a scratch folder.
include(${CMAKE_CURRENT_LIST_DIR}/support/execucao.cmake)

# Each case: a name, then the line a form or report window would hold.
set(plantados
  "ExecuteSql|TdmPrincipal::ExecuteSql(QStringLiteral(\"UPDATE tbEntrada SET cdStatus = 3\"), {pEntrada})"
  "ExecuteScalar|const QVariant n = TdmPrincipal::ExecuteScalar(sql, 0, {pEntrada})"
  "GetDataSet|TDataPacket linhas = TdmPrincipal::Instancia().GetDataSet(sql, {})"
  "GetDataSet_ponteiro|auto rodar = &TdmPrincipal::GetDataSet"
  "cntPrincipal|TdmPrincipal::Instancia().cntPrincipal().Executar(sql)"
  "FDConnection1|auto& c = dm.FDConnection1 ()"
  "Consultar|TDataPacket d = conexao->Consultar(sql)"
  "Escalar|const QVariant v = conexao.Escalar(sql)"
  "ExecutarScript|conexao.ExecutarScript(script)"
  "CarregarLinhas|conexao->CarregarLinhas(linhas, 2)"
  "Preparar|auto p = conexao.PrepararNomeado(sql, params)"
  "Dialeto|const QString s = conexao.Dialeto().ParaAtualizacao()"
  "TConexao|TConexao conexao(configuracao)"
  "TConexao_ponteiro|std::unique_ptr<TConexao> conexao"
  "TTransacao|TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal())"
  "uConexao|#include \"core/uConexao.h\""
  "uTransacao|#include \"core/uTransacao.h\""
  "modulo_de_dados|#include \"domain/receipt/uDmEntrada.h\""
  "modulo_de_dados_core|#include \"core/uDmUsuario.h\""
  "TdmEntrada|std::make_unique<TdmEntrada>()->FecharEntrada(pEntrada)"
  "QSqlQuery|QSqlQuery q(QSqlDatabase::database())"
  "QSqlDatabase|auto banco = QSqlDatabase::database(QStringLiteral(\"cntPrincipal\"))"
  "sqlite3|sqlite3_exec(handle, \"DELETE FROM tbEntrada\", nullptr, nullptr, nullptr)"
  "libpq|PQexec(conexao, \"DELETE FROM tbEntrada\")")

# What a form may write: the start-up opens the database and the main window
# names its server and records the running version; windows run their own
# Executar and call business classes.
set(permitido [=[
#include "core/uDmPrincipal.h"
#include "domain/receipt/uTEntrada.h"
void Permitido(TEntrada& entrada, TRelatorioProjeto& projeto)
{
    std::unique_ptr<TdmPrincipal> dm = TdmPrincipal::Criar();
    const QString banco = TdmPrincipal::Instancia().ServidorBanco();
    TdmPrincipal::Instancia().QryAutorizhedNewVersion(7, versao);
    if (TdmPrincipal::Existe() && TdmPrincipal::Instancia().ConexaoPerdida()) return;
    entrada.ConferirLote(1, 2, 3);
    projeto.Executar(nome, destino, this);
    TfrmLogin::Executar(7, this);
    QHash<QString, TConexao> FConexoes;
    struct TConexao { int a; };
}
]=])

function(arvore pasta)
  file(REMOVE_RECURSE ${pasta})
  file(MAKE_DIRECTORY ${pasta}/app ${pasta}/reports)
  file(WRITE ${pasta}/app/uFrmPermitido.cpp "${permitido}")
  file(WRITE ${pasta}/reports/uFrmRelPermitido.h "#pragma once\n")
endfunction()

arvore(${PASTA}/limpa)
rodar("árvore sem SQL" 0 ${CMAKE_COMMAND} -DRAIZ=${PASTA}/limpa -P ${CHECAGEM})

foreach(caso ${plantados})
  string(FIND "${caso}" "|" barra)
  string(SUBSTRING "${caso}" 0 ${barra} nome)
  math(EXPR inicio "${barra} + 1")
  string(SUBSTRING "${caso}" ${inicio} -1 linha)
  foreach(pasta app reports)
    set(raiz ${PASTA}/${nome}_${pasta})
    arvore(${raiz})
    file(WRITE ${raiz}/${pasta}/uFrmPlantado.cpp "void Fechar(int pEntrada)\n{\n    ${linha};\n}\n")
    rodar("${nome} em ${pasta}/" 1 ${CMAKE_COMMAND} -DRAIZ=${raiz} -P ${CHECAGEM})
    conferir("${nome} em ${pasta}/" "${ERRO}" "${pasta}/uFrmPlantado\\.cpp" "uFrmPermitido" "")
  endforeach()
endforeach()
