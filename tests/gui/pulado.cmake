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
esperar("desktop pulado nas duas rodadas" 0
        "NÃO rodou \\(pulado\\): desktop_estacao \\(sanitizers\\), desktop_estacao, multiestacao_postgresql\n$"
        "tudo passou" ${BASH} ${VEREDITO} 0 testes ${PASTA}/ctest-asan.log ${PASTA}/ctest.log)
esperar("nada pulado" 0 "^scripts/test: tudo passou \\([^;]*\n$" "" ${BASH} ${VEREDITO} 0 testes ${PASTA}/limpo.log)
esperar("casos pulados, contados" 0 "^scripts/test: tudo passou \\(.*; 2 casos de teste pulados" "" ${BASH} ${VEREDITO} 0
        testes ${PASTA}/casos.log)
esperar("desktop e casos pulados" 0 "NÃO rodou \\(pulado\\): desktop_estacao \\(sanitizers\\); 2 casos de teste pulados" "tudo passou"
        ${BASH} ${VEREDITO} 0 testes ${PASTA}/casos.log ${PASTA}/ctest-asan.log)
esperar("falha" 0 "^scripts/test: FALHOU em: build \\(código 2\\)\n$" "passou" ${BASH} ${VEREDITO} 2 build
        ${PASTA}/ctest.log)
