# Checks of a command run by a test script (cmake -P): what it returned and
# what it wrote. A failed check is reported and the others still run; the
# script then ends with an error.

# Runs the command (ARGN, for 60 s at most) and reports an exit code other
# than the one expected; leaves its standard output in SAIDA and its standard
# error in ERRO.
function(rodar descricao codigo_esperado)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE codigo OUTPUT_VARIABLE saida ERROR_VARIABLE erro TIMEOUT 60)
  if(NOT codigo STREQUAL "${codigo_esperado}")
    message(SEND_ERROR "${descricao}: código ${codigo}, esperado ${codigo_esperado}\n${saida}${erro}")
  endif()
  set(SAIDA "${saida}" PARENT_SCOPE)
  set(ERRO "${erro}" PARENT_SCOPE)
endfunction()

# Reports a text that does not match the expected pattern, or that matches
# the forbidden one (empty: none); contexto is shown with the text.
function(conferir descricao texto esperado proibido contexto)
  if(NOT texto MATCHES "${esperado}")
    message(SEND_ERROR "${descricao}: a saída não diz \"${esperado}\"\n${texto}${contexto}")
  endif()
  if(NOT proibido STREQUAL "" AND texto MATCHES "${proibido}")
    message(SEND_ERROR "${descricao}: a saída diz \"${proibido}\"\n${texto}")
  endif()
endfunction()
