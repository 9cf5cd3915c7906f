# Runs wms-multiestacao with ARGUMENTOS (separated by "|") and expects exit
# code CODIGO: 0 with the usage line on the standard output and no run; any
# other with the usage line on the standard error and nothing else done.
include(${CMAKE_CURRENT_LIST_DIR}/../support/execucao.cmake)
string(REPLACE "|" ";" argumentos "${ARGUMENTOS}")
rodar("wms-multiestacao ${ARGUMENTOS}" "${CODIGO}" ${PROGRAMA} ${argumentos})
if(CODIGO EQUAL 0)
  set(uso "${SAIDA}")
  set(resto "${ERRO}")
else()
  set(uso "${ERRO}")
  set(resto "${SAIDA}")
endif()
conferir("a linha de uso" "${uso}" "uso: wms-multiestacao --motor sqlite\\|postgresql" "" "")
if(NOT resto STREQUAL "" OR SAIDA MATCHES "rodadas")
  message(FATAL_ERROR "rodou ou escreveu mais que o uso\nsaída: ${SAIDA}\nerro: ${ERRO}")
endif()
