# Forms never hold SQL: no file of app/ or reports/ reaches a connection, its
# dialect or a statement runner; they call business classes, whose data
# modules hold and run the statements. RAIZ is the source tree.
file(GLOB_RECURSE fontes ${RAIZ}/app/*.cpp ${RAIZ}/app/*.h ${RAIZ}/reports/*.cpp ${RAIZ}/reports/*.h)
set(proibidos
    "#include \"core/uConexao.h\""
    "FDConnection1[ \t]*\\("
    "cntPrincipal[ \t]*\\("
    "Dialeto[ \t]*\\("
    "\\.Consultar[ \t]*\\("
    "\\.Escalar[ \t]*\\("
    "\\.ExecutarScript[ \t]*\\("
    "QSqlQuery")
set(achados "")
foreach(fonte ${fontes})
  file(READ ${fonte} texto)
  foreach(padrao ${proibidos})
    if(texto MATCHES "${padrao}")
      file(RELATIVE_PATH nome ${RAIZ} ${fonte})
      string(APPEND achados "\n  ${nome}: ${CMAKE_MATCH_0}")
    endif()
  endforeach()
endforeach()
if(NOT fontes)
  message(FATAL_ERROR "nenhum fonte em ${RAIZ}/app e ${RAIZ}/reports")
endif()
if(achados)
  message(FATAL_ERROR "formulários que usam a conexão (a consulta vai para o módulo de dados):${achados}")
endif()
