# A skipped desktop test is never taken for a pass: without an X server the
# desktop test skips (77) except in CI, where it fails; scripts/test's last
# line names every test ctest skipped. DESKTOP is the desktop test script,
# VEREDITO scripts/veredito, PASTA a scratch folder.
include(${CMAKE_CURRENT_LIST_DIR}/../support/execucao.cmake)
function(esperar descricao codigo_esperado texto_esperado texto_proibido)
  rodar("${descricao}" "${codigo_esperado}" ${ARGN})
  conferir("${descricao}" "${SAIDA}" "${texto_esperado}" "${texto_proibido}" "${ERRO}")
endfunction()

find_program(BASH bash REQUIRED)
# No Xvfb on the PATH: the script looks for it before anything else.
set(sem_x ${CMAKE_COMMAND} -E env --unset=CI PATH=/nenhum)
esperar("sem X, fora de CI" 77 "^SKIP: Xvfb" "" ${sem_x} ${BASH} ${DESKTOP} entrada criarbanco)
esperar("sem X, CI=false" 77 "^SKIP: Xvfb" "" ${sem_x} CI=false ${BASH} ${DESKTOP} entrada criarbanco)
esperar("sem X, em CI" 1 "^FALHA: Xvfb.*em CI o teste de desktop tem de rodar" "" ${sem_x} CI=true ${BASH} ${DESKTOP}
        entrada criarbanco)

# The verdict, from ctest's own summary lines.
file(MAKE_DIRECTORY ${PASTA})
file(WRITE ${PASTA}/ctest-asan.log "100% tests passed, 0 tests failed out of 12\n\n"
     "The following tests did not run:\n\t 12 - desktop_estacao (Skipped)\n")
file(WRITE ${PASTA}/ctest.log "100% tests passed, 0 tests failed out of 40\n\n"
     "The following tests did not run:\n\t 38 - desktop_estacao (Skipped)\n\t 40 - multiestacao_postgresql (Skipped)\n")
file(WRITE ${PASTA}/limpo.log "100% tests passed, 0 tests failed out of 40\n")
file(WRITE ${PASTA}/casos.log "100% tests passed, 0 tests failed out of 40\n\nThe following tests did not run:\n"
     "\t 7 - Motores/LoteTeste.DuasEstacoes/SQLite  # GetParam() = 4-byte object <00-00 00-00> (Skipped)\n"
     "\t 9 - EstacaoTeste.EstoqueConferir (Skipped)\n")
# What each test wrote, as ctest keeps it (Testing/Temporary/LastTest.log): the
# reasons of the skips, GoogleTest's after its "Skipped" line, the desktop
# script's "SKIP:" line, the stations' program's last line.
function(saida_de_teste arquivo)
  set(texto "")
  set(i 1)
  foreach(teste ${ARGN})
    string(REPLACE "|" ";" partes "${teste}")
    list(GET partes 0 nome)
    list(GET partes 1 corpo)
    string(REPLACE "~" "\n" corpo "${corpo}")
    string(APPEND texto "${i}/9 Testing: ${nome}\n${i}/9 Test: ${nome}\nCommand: x\nOutput:\n"
           "----------------------------------------------------------\n${corpo}\n<end of output>\n"
           "Test time =   0.01 sec\n----------------------------------------------------------\nTest Skipped.\n\n")
    math(EXPR i "${i} + 1")
  endforeach()
  file(WRITE ${arquivo} "${texto}")
endfunction()
saida_de_teste(${PASTA}/casos-saida.log
  "Motores/LoteTeste.DuasEstacoes/SQLite  # GetParam() = 4-byte object <00-00 00-00>|[ RUN      ] Motores/LoteTeste.DuasEstacoes/SQLite~../tests/domain/test_lote.cpp:495: Skipped~o SQLite põe em fila cada escritor~[  SKIPPED ] Motores/LoteTeste.DuasEstacoes/SQLite (0 ms)~[  SKIPPED ] 1 test, listed below:"
  "Motores/LoteTeste.Outro/SQLite  # GetParam() = 4-byte object <00-00 00-00>|[ RUN      ] Motores/LoteTeste.Outro/SQLite~[       OK ] Motores/LoteTeste.Outro/SQLite (0 ms)")
saida_de_teste(${PASTA}/ctest-saida.log
  "desktop_estacao|SKIP: Xvfb não encontrado"
  "multiestacao_postgresql|sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST)")
esperar("motivos dos pulados" 0
  "Pulados, com o porquê:\n  EstacaoTeste.EstoqueConferir: \\(o teste não disse por quê\\)\n  Motores/LoteTeste.DuasEstacoes/SQLite: o SQLite põe em fila cada escritor\n  desktop_estacao: Xvfb não encontrado\n  multiestacao_postgresql: sem servidor PostgreSQL de teste \\(WMS_TEST_PG_HOST\\)\n[^\n]*NÃO rodou"
  "GetParam" ${BASH} ${VEREDITO} 0 testes ${PASTA}/casos.log ${PASTA}/ctest.log)
esperar("desktop pulado nas duas rodadas" 0
        "NÃO rodou \\(pulado\\): desktop_estacao \\(sanitizers\\), desktop_estacao, multiestacao_postgresql\n$"
        "tudo passou" ${BASH} ${VEREDITO} 0 testes ${PASTA}/ctest-asan.log ${PASTA}/ctest.log)
esperar("nada pulado" 0 "^scripts/test: tudo passou \\([^;]*\n$" "" ${BASH} ${VEREDITO} 0 testes ${PASTA}/limpo.log)
esperar("casos pulados, contados" 0 "\nscripts/test: tudo passou \\(.*; 2 casos de teste pulados" "" ${BASH} ${VEREDITO} 0
        testes ${PASTA}/casos.log)
esperar("desktop e casos pulados" 0 "NÃO rodou \\(pulado\\): desktop_estacao \\(sanitizers\\); 2 casos de teste pulados" "tudo passou"
        ${BASH} ${VEREDITO} 0 testes ${PASTA}/casos.log ${PASTA}/ctest-asan.log)
esperar("falha" 0 "^scripts/test: FALHOU em: build \\(código 2\\)\n$" "passou" ${BASH} ${VEREDITO} 2 build
        ${PASTA}/ctest.log)
