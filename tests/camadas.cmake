# Forms never hold SQL: no file of app/ or reports/ reaches a connection, its
# dialect, a transaction, a statement runner (the connection's, the main data
# module's, Qt SQL's or an engine's own library) or a data module other than the
# main one (which a form uses only to open the database, name its server and
# record the running version); they call business classes, whose data modules
# hold and run the statements. RAIZ is the source tree.
file(GLOB_RECURSE fontes ${RAIZ}/app/*.cpp ${RAIZ}/app/*.h ${RAIZ}/reports/*.cpp ${RAIZ}/reports/*.h)
set(proibidos
    "#include \"core/uConexao.h\""
    "#include \"core/uTransacao.h\""
    "FDConnection1[ \t]*\\("
    "cntPrincipal[ \t]*\\("
    "Dialeto[ \t]*\\("
    "(\\.|->)[ \t]*Consultar[ \t]*\\("
    "(\\.|->)[ \t]*Escalar[ \t]*\\("
    "ExecutarScript"
    "CarregarLinhas"
    "Preparar(Nomeado|Posicional)"
    "ExecuteSql"
    "ExecuteScalar"
    "GetDataSet"
    "TTransacao"
    "TConexao[ \t]*[&*(:]"
    "TConexao[ \t]+[A-Za-z_]"
    "<[ \t]*TConexao[ \t]*>"
    "QSql(Query|Database|Driver|Result)"
    "sqlite3"
    "libpq|PQexec|PQprepare|PQconnect")
# The main data module is the one a form may name.
set(modulos_de_dados
    "#include \"[^\"]*uDm[A-Za-z0-9_]*\\.h\""
    "Tdm[A-Z][A-Za-z0-9_]*")
set(achados "")
foreach(fonte ${fontes})
  file(READ ${fonte} texto)
  file(RELATIVE_PATH nome ${RAIZ} ${fonte})
  foreach(padrao ${proibidos})
    if(texto MATCHES "${padrao}")
      string(APPEND achados "\n  ${nome}: ${CMAKE_MATCH_0}")
    endif()
  endforeach()
  foreach(padrao ${modulos_de_dados})
    string(REGEX MATCHALL "${padrao}" usados "${texto}")
    list(REMOVE_DUPLICATES usados)
    foreach(usado ${usados})
      if(NOT usado MATCHES "(uDm|Tdm)Principal")
        string(APPEND achados "\n  ${nome}: ${usado}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(NOT fontes)
  message(FATAL_ERROR "nenhum fonte em ${RAIZ}/app e ${RAIZ}/reports")
endif()
if(achados)
  message(FATAL_ERROR "formulários que usam a conexão (a consulta vai para o módulo de dados):${achados}")
endif()
