# Runs wms-multiestacao with ARGUMENTOS (separated by "|") and expects exit
# code CODIGO: 0 with the usage line on the standard output and no run; any
# other with the usage line on the standard error and nothing else done.
string(REPLACE "|" ";" argumentos "${ARGUMENTOS}")
execute_process(COMMAND ${PROGRAMA} ${argumentos} RESULT_VARIABLE codigo OUTPUT_VARIABLE saida ERROR_VARIABLE erro
                TIMEOUT 60)
if(NOT codigo STREQUAL "${CODIGO}")
  message(FATAL_ERROR "código ${codigo}, esperado ${CODIGO}\nsaída: ${saida}\nerro: ${erro}")
endif()
if(CODIGO EQUAL 0)
  set(uso "${saida}")
  set(resto "${erro}")
else()
  set(uso "${erro}")
  set(resto "${saida}")
endif()
if(NOT uso MATCHES "uso: wms-multiestacao --motor sqlite\\|postgresql")
  message(FATAL_ERROR "sem a linha de uso\nsaída: ${saida}\nerro: ${erro}")
endif()
if(NOT resto STREQUAL "" OR saida MATCHES "rodadas")
  message(FATAL_ERROR "rodou ou escreveu mais que o uso\nsaída: ${saida}\nerro: ${erro}")
endif()
