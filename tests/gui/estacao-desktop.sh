#!/usr/bin/env bash
# The check-in station on a real desktop: the program itself under an X server
# with a window manager (openbox), driven by key events sent through the X
# server as the operator's keyboard and the barcode scanner (code + Enter)
# send them. Refusal boxes, authorisation dialogs and the login take the
# keyboard away from the window; the window manager gives it back when it
# gets to it, and closes windows with its own Alt+F4. What each scan did is
# read back from the database and from the program's focus probe, never from
# the keys sent.
#
# Usage: estacao-desktop.sh <entrada> <wms-criarbanco> [scenario...]
# Exit 77 (skipped) only where no X server can be started; in CI (CI=true)
# that is a failure: there the desktop is installed and the test must run.
set -uo pipefail

entrada="$1"
criarbanco="$2"
shift 2
escolhidos=" $* "
PULAR=77
LIMITE=15   # seconds any single wait may take before the test fails

# No X server: skipped, except in CI.
sem_servidor_x() {
  if [ "${CI:-}" = true ]; then
    echo "FALHA: $1 (em CI o teste de desktop tem de rodar)"
    exit 1
  fi
  echo "SKIP: $1"
  exit $PULAR
}

command -v Xvfb >/dev/null 2>&1 ||
  sem_servidor_x "Xvfb não está instalado: sem servidor X não há teste de desktop (scripts/setup o instala)"
# Where an X server can start, the rest of the desktop must be there too.
for programa in openbox xdotool xprop sqlite3; do
  command -v "$programa" >/dev/null 2>&1 || { echo "FALHA: $programa não está instalado (scripts/setup o instala)"; exit 1; }
done

tmp="$(mktemp -d /tmp/wms-desktop.XXXXXX)"
pids=()
encerrar_tudo() {
  [ -n "${gerenciador:-}" ] && kill -CONT "$gerenciador" 2>/dev/null
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  [ -n "${WMS_TEST_PG_HOST:-}" ] && [ -n "${banco_pg:-}" ] &&
    pg -c "DROP DATABASE IF EXISTS $banco_pg WITH (FORCE)" >/dev/null 2>&1
  rm -rf "$tmp"
}
trap encerrar_tudo EXIT

# ---- X server and window manager ---------------------------------------------------
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || sem_servidor_x "o servidor X (Xvfb) não iniciou: $(tail -1 "$tmp/xvfb.log")"
DISPLAY=":$(head -1 "$tmp/display")"
export DISPLAY
export QT_QPA_PLATFORM=xcb   # the test suites around it run offscreen
openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
pids+=($!)
gerenciador=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "FALHA: openbox não iniciou"; exit 1; }

# ---- The program ---------------------------------------------------------------------
base="$tmp/demo.db"
"$criarbanco" --sqlite "$base" --demo >/dev/null || { echo "FALHA: banco de demonstração"; exit 1; }
home="$tmp/home"
sonda="$tmp/sonda.txt"
app_pid=""
falhas=0
cenario=""

# A fresh station on a fresh copy of the demo database, changed by the SQL
# given; IMPRESSORA names the station's printer language (0 DataMax, 1 EPL2),
# CONEXAO another database (the connection file's init string).
iniciar() {
  rm -rf "$home"
  mkdir -p "$home"
  printf '[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n%s\r\n' \
    "${CONEXAO:-Provider=SQLite;Data Source=wms-demo.db}" >"$home/cntPrincipal.udl"
  printf '[Log]\r\nLevel=INFO\r\n[ESTACAO]\r\nImpressora=%s\r\nPorta=%s\r\n' "${IMPRESSORA:-0}" "$home/impressora.prn" \
    >"$home/Z7UZU.ini"
  : >"$home/impressora.prn"
  : >"$home/Z7UZU.rav"
  cp "$base" "$home/wms-demo.db"
  for sql in "$@"; do sqlite3 "$home/wms-demo.db" "$sql"; done
  rm -f "$sonda"
  ENTRADA_HOME="$home" ENTRADA_SONDA="$sonda" "$entrada" >"$tmp/entrada.log" 2>&1 &
  app_pid=$!
  echo "$app_pid" >"$tmp/app.pid"
  janela_ativa "${JANELA:-K7 WMS}"
}

# Runs one scenario in a subshell; the program it started is ended after it.
executar() {
  [ "$escolhidos" = "  " ] || [[ "$escolhidos" == *" $2 "* ]] || return 0
  cenario="$1"
  local inicio=$SECONDS
  ("$2")
  local rc=$?
  [ -f "$tmp/app.pid" ] && kill "$(cat "$tmp/app.pid")" 2>/dev/null
  rm -f "$tmp/app.pid"
  # A sanitizer's report fails the scenario, wherever the program was.
  if grep -q "Sanitizer\|runtime error:" "$tmp/entrada.log" 2>/dev/null; then
    echo "FALHA [$1]: relatório do sanitizador:"
    sed 's/^/    /' "$tmp/entrada.log" | head -40
    rc=1
  fi
  if [ $rc -ne 0 ]; then
    falhas=$((falhas + 1))
  else
    echo "ok   [$1] ($((SECONDS - inicio)) s)"
  fi
}

# A failed check ends its scenario (each runs in a subshell), with what the
# probe and the program's log show at that moment.
falhar() {
  echo "FALHA [$cenario]: $*"
  [ -f "$sonda" ] && grep -v "^campo" "$sonda" | sed 's/^/    sonda: /'
  tail -n 3 "$home"/Log/*.txt 2>/dev/null | iconv -f latin1 -t utf-8 | sed 's/^/    log: /'
  exit 1
}

# Whether the check given (a command and its arguments) holds within the
# seconds given, tried again after each pause.
ate() {
  local fim=$((SECONDS + $1)) pausa="$2"
  shift 2
  while [ $SECONDS -lt $fim ]; do
    "$@" && return 0
    sleep "$pausa"
  done
  return 1
}
# Whether the command given prints that text.
mostra() {
  local esperado="$1"
  shift
  [ "$("$@")" = "$esperado" ]
}

# Waits until the window manager has made the named window the active one.
janela_ativa() {
  local nome="$1" fim=$((SECONDS + LIMITE))
  while [ $SECONDS -lt $fim ]; do
    [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$nome" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || { falhar "o programa terminou esperando \"$nome\": $(tail -n 3 "$tmp/entrada.log")"; return 1; }
    sleep 0.05
  done
  falhar "a janela \"$nome\" não ficou ativa (ativa: \"$(xdotool getactivewindow getwindowname 2>/dev/null)\")"
}

# The window the program itself has made the active one: the operator
# answers a box he sees, once the program has given it the keyboard. A box
# is known by the moment it was given the keyboard (keys typed before that
# moment are not its answer): the next box to answer is another one.
ativa_no_programa() { awk -F'\t' '$1 == "ativa" { print $4; exit }' "$sonda" 2>/dev/null; }
caixa_desde() { awk -F'\t' '$1 == "caixa" { print $4; exit }' "$sonda" 2>/dev/null; }
ultima_caixa=""
caixa_nova() { local desde; desde="$(caixa_desde)"; [ "$desde" = - ] || { [ -n "$desde" ] && [ "$desde" != "$ultima_caixa" ]; }; }

# A box or dialog, active, then answered by the keys given.
responder() {
  local nome="$1"
  shift
  janela_ativa "$nome" || return 1
  local janela
  janela="$(xdotool getactivewindow 2>/dev/null)"
  ate $LIMITE 0.02 mostra "$janela" ativa_no_programa ||
    falhar "\"$nome\" não ficou ativa no programa (ativa: \"$(awk -F'\t' '$1 == "ativa" { print $3; exit }' "$sonda")\")"
  if [ -n "$(caixa)" ]; then
    ate $LIMITE 0.02 caixa_nova || falhar "\"$nome\" não recebeu o teclado no programa"
    ultima_caixa="$(caixa_desde)"
  fi
  xdotool key --delay 30 "$@"
  # Gone from the screen before the operator goes on (another box of the
  # same name may follow it at once: a window of its own).
  local fim=$((SECONDS + LIMITE))
  while [ $SECONDS -lt $fim ]; do
    [ "$(xdotool getactivewindow 2>/dev/null)" != "$janela" ] && return 0
    xdotool getwindowname "$janela" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  falhar "\"$nome\" não fechou"
}

# The scanner: a code and Enter, as fast as it types.
ler() { xdotool type --delay 8 -- "$1"; xdotool key Return; }
# The box count as read, the units field left as the product filled it, and Inserir.
caixas() { ler "$1"; xdotool key Return Return; }
digitar() { xdotool type --delay 8 -- "$1"; }

# A line of the probe: field name -> "x y w h focused enabled text selection".
campo() { awk -F'\t' -v n="$1" '$1 == "campo" && $2 == n { print $3 "\t" $4 "\t" $5 "\t" $6 "\t" $7 "\t" $8 "\t" $9 "\t" $10; exit }' "$sonda" 2>/dev/null; }
foco() { awk -F'\t' '$1 == "foco" { print $2; exit }' "$sonda" 2>/dev/null; }
# The words of the box that has the keyboard.
caixa() { awk -F'\t' '$1 == "caixa" { print $3; exit }' "$sonda" 2>/dev/null; }
caixa_diz() { [[ "$(caixa)" == *"$1"* ]]; }

# Whether the probe shows the field with the cursor and, when given, that
# text wholly selected, within the seconds given.
foco_em() {
  local nome="$1" selecionado="$2" fim=$((SECONDS + $3)) linha
  while [ $SECONDS -lt $fim ]; do
    linha="$(campo "$nome")"
    if [ "$(foco)" = "$nome" ]; then
      [ -z "$selecionado" ] && return 0
      [ "$(cut -f7,8 <<<"$linha")" = "$selecionado"$'\t'"$selecionado" ] && return 0
    fi
    sleep 0.05
  done
  return 1
}

esperar_foco() {
  foco_em "$1" "${2-}" $LIMITE ||
    falhar "esperado o cursor em $1${2:+ com \"$2\" selecionado}; foco em \"$(foco)\", $1: $(campo "$1" | cut -f5-)"
}

# Clicks the middle of a field, where the probe says it is on the screen.
clicar() {
  local linha x y w h
  linha="$(campo "$1")"
  [ -n "$linha" ] || { falhar "campo $1 não está na tela"; return 1; }
  read -r x y w h _ <<<"$linha"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
}

# Rows of the working tally of a receipt: "lot quantity", one a line.
contagem() {
  sqlite3 -separator ' ' "$home/wms-demo.db" "SELECT l.nmLote, c.qtEntrada FROM tbEntradaConferenciaLote c
     JOIN tbLote l ON l.cdLote = c.cdLote WHERE c.cdEntrada = $1 ORDER BY l.nmLote"
}

esperar_contagem() {
  ate $LIMITE 0.1 mostra "$2" contagem "$1" ||
    falhar "contagem da entrada $1: esperado [$2], obtido [$(contagem "$1" | tr '\n' ';')]"
}

# The centre of a window on the screen: "x y".
centro() {
  xdotool search --onlyvisible --name "^$1\$" getwindowgeometry --shell 2>/dev/null |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print int(x+w/2), int(y+h/2)}'
}

# A box centred over the window that raised it (within a few pixels: the
# frame the window manager adds).
sobre() {
  local caixa janela cx cy jx jy
  caixa="$(centro "$1")"
  janela="$(centro "$2")"
  read -r cx cy <<<"$caixa"
  read -r jx jy <<<"$janela"
  if [ -z "$cx" ] || [ -z "$jx" ] || [ $(((cx - jx) * (cx - jx) + (cy - jy) * (cy - jy))) -gt 1600 ]; then
    falhar "\"$1\" (centro $caixa) não está sobre \"$2\" (centro $janela)"
  fi
}

logado() {  # the login went through for that user
  local fim=$((SECONDS + LIMITE))
  while [ $SECONDS -lt $fim ]; do
    grep -aq "$1 iniciou a aplica" "$home"/Log/*.txt 2>/dev/null && return 0
    sleep 0.05
  done
  falhar "$1 não entrou no programa"
}

logar() {  # operator 2 logs in
  digitar 2; xdotool key Tab; digitar 1234; xdotool key Return
  logado "Marcos Ribeiro" || return 1
  janela_ativa "Duvo WMS - Entrada"
}

entrar() {  # operator 2 logs in and opens the check-in window from the menu
  logar || return 1
  abrir_conferencia
}

# The operator leaves the program (Alt+F4, "Sim"): it ends on its own, with
# success, and everything it frees on the way out is freed cleanly.
sair() {
  janela_ativa "Duvo WMS - Entrada"
  xdotool key alt+F4
  responder "Sair" alt+s
  local fim=$((SECONDS + LIMITE))
  while kill -0 "$app_pid" 2>/dev/null && [ $SECONDS -lt $fim ]; do sleep 0.05; done
  kill -0 "$app_pid" 2>/dev/null && falhar "o programa não terminou após Sair"
  wait "$app_pid"
  local rc=$?
  [ $rc -eq 0 ] || falhar "o programa terminou com o código $rc: $(tail -n 5 "$tmp/entrada.log")"
}

# The child window of the main window that is active, by its caption.
filha() { awk -F'\t' '$1 == "filha" { print $3; exit }' "$sonda" 2>/dev/null; }

outra_filha() { [ "$(filha)" != "$1" ]; }

filha_ativa_em() { ate "$2" 0.05 mostra "$1" filha; }

esperar_filha() {
  filha_ativa_em "$1" $LIMITE || falhar "esperada a janela \"$1\" ativa; ativa: \"$(filha)\""
}

# Opens a child window by the menu keys given. A key that reaches the frame
# before the menu opens is lost: then the menu is closed and opened again.
abrir_pelo_menu() {
  local nome="$1" tecla
  shift
  for _ in 1 2 3; do
    for tecla in "$@"; do xdotool key "$tecla"; sleep 0.2; done
    filha_ativa_em "$nome" 5 && return 0
    xdotool key Escape Escape Escape
  done
  falhar "a janela \"$nome\" não abriu pelo menu"
}

# A window of the menu, a child of the main window or one of its own, by the
# caption it shows once it has the keyboard's turn.
abrir_janela_pelo_menu() {
  local nome="$1" tecla
  shift
  for _ in 1 2 3; do
    for tecla in "$@"; do xdotool key "$tecla"; sleep 0.2; done
    ate 5 0.05 janela_ou_filha "$nome" && return 0
    xdotool key Escape Escape Escape
  done
  falhar "a janela \"$nome\" não abriu pelo menu"
}
janela_ou_filha() { [ "$(filha)" = "$1" ] || [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }

abrir_conferencia() {  # Cadastros > Entrada > Cadastrar - Entrada
  abrir_pelo_menu "Cadastrar Entrada" alt+c Return Return
  esperar_foco edtCodigo
}

# ---- Login: refusals over the login, the refused code selected, the pause after Enter ----
cenario_login() {
  iniciar
  # An inactive user: the refusal is shown over the login.
  digitar 4; xdotool key Tab; digitar 1111; xdotool key Return
  janela_ativa "Erro" && sobre "Erro" "K7 WMS"
  responder "Erro" Return
  # Back to the code: an unknown one is refused when the field is left.
  xdotool key shift+Tab
  esperar_foco edtCodigo 4
  digitar 99; xdotool key Tab
  janela_ativa "Erro" && sobre "Erro" "K7 WMS"
  responder "Erro" Return
  esperar_foco edtCodigo 99
  # The next code replaces the refused one; a key typed during the pause
  # after Enter does not change the password being checked.
  digitar 2; xdotool key Tab; digitar 1234; xdotool key Return; digitar 7
  logado "Marcos Ribeiro"
  grep -aq "Senha inv" "$home"/Log/*.txt && falhar "a senha conferida não foi a digitada até o Enter"
  sair
}

# ---- First login: the forced password change hands the keyboard to the main window ----
cenario_primeiro_acesso() {
  iniciar
  digitar 1; xdotool key Tab; digitar 846; xdotool key Return
  # "Você está usando o sistema pela primeira vez...", then the dialog of the same caption.
  janela_ativa "Alterar Senha"
  xdotool key Return
  esperar_foco edtSenhaAtual
  ler 846; ler 4321; ler 4321; xdotool key Return
  responder "Sucesso" Return
  janela_ativa "Duvo WMS - Entrada"
  abrir_conferencia
  sair
}

# ---- The scanner road: every refusal keeps the field, selected, for the next read ----
cenario_conferencia() {
  iniciar
  entrar
  # A receipt whose arrival is not registered.
  ler 5003
  responder "Erro" Return
  esperar_foco edtCodigo 5003
  ler 5001
  esperar_foco edtCodigoProduto
  # A product not on the receipt, then its box barcode.
  ler 7891000000033
  responder "Erro" Return
  esperar_foco edtCodigoProduto 7891000000033
  ler 17891000000011
  # A lot that does not exist, then the right one: 2 boxes of 12 + 12 units.
  esperar_foco edtLote
  ler SN9999Z
  responder "Erro" Return
  esperar_foco edtLote SN9999Z
  ler SN2609A
  esperar_foco edtQtdCaixa
  caixas 2
  esperar_contagem 5001 "SN2609A 36"

  # A box count that is not a number: back to the boxes, selected.
  esperar_foco edtCodigoProduto
  ler 7891000000011
  esperar_foco edtLote
  ler SN2610B
  esperar_foco edtQtdCaixa
  caixas x
  responder "Erro" Return
  esperar_foco edtQtdCaixa x
  caixas 3
  esperar_contagem 5001 $'SN2609A 36\nSN2610B 37'

  # An expiry 360 months away refused by a click on the boxes: the expiry
  # gets the cursor back; then the right expiry takes the invoiced lot.
  esperar_foco edtCodigoProduto
  ler 7891000000022
  esperar_foco edtDataVencimento
  digitar 31/12/60
  clicar edtQtdCaixa
  responder "Erro" Return
  esperar_foco edtDataVencimento 31/12/60
  ler 30/04/28
  esperar_foco edtQtdCaixa
  caixas 1
  esperar_contagem 5001 $'280430 25\nSN2609A 36\nSN2610B 37'

  # Esc, Sim: the typing goes to the receipt code again.
  esperar_foco edtCodigoProduto
  xdotool key Escape
  responder "Cancelar" alt+s
  esperar_foco edtCodigo 5001
  ler 5001
  esperar_foco edtCodigoProduto
  xdotool key Escape
  responder "Cancelar" alt+s
  sair
}

# ---- A controlled lot not on the invoice, authorised: the entry goes on ----
cenario_autorizacao() {
  iniciar "UPDATE tbEntrada SET DtChegadaCarga = '2026-11-25', HrChegadaCarga = '07:50:00' WHERE cdEntrada = 5003"
  entrar
  ler 5003
  esperar_foco edtCodigoProduto
  ler 7891000000044
  esperar_foco edtLote
  # Not authorised ("&Fechar"): refused, the lot selected for the next read.
  ler AN26K01
  janela_ativa "Autorização Correção de Divergência"
  xdotool key alt+f
  responder "Erro" Return
  esperar_foco edtLote AN26K01
  # Authorised by the supervisor: the cursor moves on to the boxes.
  ler AN26K01
  janela_ativa "Autorização Correção de Divergência"
  ler 3; ler 2468; xdotool key Return
  esperar_foco edtQtdCaixa
  caixas 2
  esperar_contagem 5003 "AN26K01 101"
  [ "$(sqlite3 "$home/wms-demo.db" "SELECT CdUsuarioAuth FROM tbEntradaConferenciaLote WHERE cdEntrada = 5003")" = 3 ] ||
    falhar "a contagem não guardou quem a autorizou"
}

# ---- Credentials typed ahead at the authorisation: a password never shows in a field ----
# The probe shows password fields masked: the password's digits anywhere in
# it are the password in clear.
sem_senha_visivel() {
  ! grep -q "2468" "$sonda" || falhar "a senha aparece num campo: $(grep 2468 "$sonda" | cut -f2,9 | tr '\n' ';')"
}
cenario_credenciais() {
  iniciar "UPDATE tbEntrada SET DtChegadaCarga = '2026-11-25', HrChegadaCarga = '07:50:00' WHERE cdEntrada = 5003"
  entrar
  ler 5003
  esperar_foco edtCodigoProduto
  ler 7891000000044
  esperar_foco edtLote
  # An unknown user and the password typed ahead, the dialog not yet on the screen.
  ler AN26K01; ler 9; ler 2468
  janela_ativa "Erro"
  ate $LIMITE 0.05 caixa_diz "Usuário não encontrado" || falhar "a caixa diz \"$(caixa)\""
  sem_senha_visivel
  # Typed again over the refusal: dropped, never handed on to the code field.
  ler 3; ler 2468
  responder "Erro" Return
  janela_ativa "Autorização Correção de Divergência"
  esperar_foco edtCodigo 9
  sem_senha_visivel
  xdotool key alt+f
  responder "Erro" Return
  esperar_foco edtLote AN26K01
  sem_senha_visivel
  # Typed ahead right: the dialog takes every key, the cursor goes on to the boxes.
  ler AN26K01; ler 3; ler 2468; xdotool key Return
  esperar_foco edtQtdCaixa
  sem_senha_visivel
  caixas 2
  esperar_contagem 5003 "AN26K01 101"
  [ "$(sqlite3 "$home/wms-demo.db" "SELECT CdUsuarioAuth FROM tbEntradaConferenciaLote WHERE cdEntrada = 5003")" = 3 ] ||
    falhar "a contagem não guardou quem a autorizou"
  sem_senha_visivel
}

# ---- Closing a receipt by keys ends in the browse state on the closed receipt ----
# A store return goes to picking: the closing also runs its automatic-movement report.
cenario_fechamento() {
  iniciar
  entrar
  ler 5006
  for leitura in "7891000000022 31/01/28 12" "7891000000099 30/06/27 6" "7891000000111 28/02/28 10"; do
    read -r produto vencimento unidades <<<"$leitura"
    esperar_foco edtCodigoProduto
    ler "$produto"
    esperar_foco edtDataVencimento
    ler "$vencimento"
    esperar_foco edtQtdCaixa
    ler 0; ler "$unidades"; xdotool key Return
  done
  esperar_contagem 5006 $'270630 6\n280131 12\n280228 10'
  esperar_foco edtCodigoProduto
  xdotool key ctrl+s
  # Its preview first, closed by Esc.
  janela_ativa "Entrada com Movimentação Automática"
  xdotool key Escape
  responder "Sucesso" Return
  [ "$(sqlite3 "$home/wms-demo.db" "SELECT cdEntradaStatus FROM tbEntrada WHERE cdEntrada = 5006")" = 2 ] ||
    falhar "a entrada 5006 não foi fechada"
  # Browse state: the closed receipt stays shown, its code selected for the next one.
  esperar_foco edtCodigo 5006
  [ "$(campo edtCodigoProduto | cut -f6)" = 0 ] || falhar "a entrada de produtos segue disponível"
  # Esc closes a window that is not being edited.
  xdotool key Escape
  fim=$((SECONDS + LIMITE))
  while [ $SECONDS -lt $fim ] && [ -n "$(campo edtCodigo)" ]; do sleep 0.05; done
  [ -z "$(campo edtCodigo)" ] || falhar "a janela ficou em edição após o fechamento"
  sair
}

# ---- The README's first walk, key by key: operator 2 counts receipt 5001 and closes it ----
cenario_passeio() {
  iniciar
  # 1. Operator 2, password 1234 (code, Tab, password, Enter).
  logar
  # 2. Cadastros > Entrada > Cadastrar - Entrada; receipt 5001 and Enter.
  abrir_conferencia
  ler 5001
  # 3. Barcode, lot (or expiry), boxes + Enter, units + Enter, Enter on Inserir.
  local leitura codigo lote caixas unidades
  for leitura in "7891000000011 SN2609A 5 0" "17891000000011 SN2611C 2 -" "7891000000022 30/04/28 2 0" \
    "17891000000088 - 3 -"; do
    read -r codigo lote caixas unidades <<<"$leitura"
    esperar_foco edtCodigoProduto
    ler "$codigo"
    if [[ "$lote" == */* ]]; then
      esperar_foco edtDataVencimento
      ler "$lote"
    elif [ "$lote" != - ]; then
      esperar_foco edtLote
      ler "$lote"
    fi
    esperar_foco edtQtdCaixa
    ler "$caixas"
    # "-": the units as the barcode filled them (12 for the box of 1001, 4 for the pack of 1008).
    esperar_foco edtQtdUnidade
    if [ "$unidades" = - ]; then xdotool key Return; else ler "$unidades"; fi
    xdotool key Return
  done
  esperar_contagem 5001 "$(printf '280430 48\n%s 16\nSN2609A 60\nSN2611C 36' \
    "$(sqlite3 "$home/wms-demo.db" "SELECT nmLote FROM tbLote WHERE cdProduto = 1008 ORDER BY cdLote DESC LIMIT 1")")"
  # 4. Everything counted: Ctrl+S closes the receipt. Another station holds
  # the database for a moment, so the save waits under the wait window; the
  # next receipt, read right after Ctrl+S, is kept: it does not answer the
  # success message, and opens once the operator has answered it.
  esperar_foco edtCodigoProduto
  (echo "BEGIN IMMEDIATE;"; sleep 1.5; echo "COMMIT;") | sqlite3 "$home/wms-demo.db" &
  sleep 0.3
  xdotool key ctrl+s
  ler 5002
  responder "Sucesso" Return
  [ "$(sqlite3 "$home/wms-demo.db" "SELECT cdEntradaStatus FROM tbEntrada WHERE cdEntrada = 5001")" = 2 ] ||
    falhar "a entrada 5001 não foi fechada"
  [ "$(sqlite3 "$home/wms-demo.db" "SELECT COUNT(*) FROM tbIntegracaoEntradaRetorno WHERE cdEntrada = 5001")" = 1 ] ||
    falhar "a entrada 5001 fechou sem o retorno de integração"
  esperar_foco edtCodigoProduto
  texto_em edtCodigo 5002
  sair
}

# ---- Closing a child window gives the turn back to the one used before it ----
cenario_janelas() {
  iniciar "INSERT INTO tbUsuarioFuncao (cdUsuario, cdFuncao) VALUES (2, 9)"  # the product window
  entrar
  # Cadastros > Produto > Produto, then Cadastros > Produto > EAN.
  abrir_pelo_menu "Cadastrar Produto" alt+c Down Return p
  abrir_pelo_menu "Cadastrar EAN" alt+c Down Return e
  # The operator goes back to the check-in with a click on its receipt code.
  clicar edtCodigo
  esperar_filha "Cadastrar Entrada"
  esperar_foco edtCodigo
  # Esc closes it: the barcode window, used just before, comes back, and
  # after it the product window.
  xdotool key Escape
  esperar_filha "Cadastrar EAN"
  xdotool key Escape
  esperar_filha "Cadastrar Produto"
  sair
}

# The window manager's close (Alt+F4 through openbox) of the window named.
fechar_pelo_gerenciador() {
  local id
  id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)"
  [ -n "$id" ] || falhar "a janela \"$1\" não está na tela"
  xdotool windowactivate "$id" 2>/dev/null
  janela_ativa "$1"
  xdotool key alt+F4
}

# Controlled-product lots of receipt 5003 whose labels went out: "lot...".
marcados() {
  sqlite3 "$home/wms-demo.db" "SELECT group_concat(nmLote, ' ') FROM (SELECT l.nmLote FROM tbEntradaConferenciaLote c
     JOIN tbLote l ON l.cdLote = c.cdLote WHERE c.cdEntrada = 5003 AND c.PrintEan = 1 ORDER BY l.nmLote)"
}

esperar_marcados() {  # at least that many lots marked
  local fim=$((SECONDS + LIMITE)) m
  while [ $SECONDS -lt $fim ]; do
    m="$(marcados)"
    [ -n "$m" ] && [ "$(wc -w <<<"$m")" -ge "$1" ] && return 0
    sleep 0.05
  done
  falhar "esperados $1 lotes marcados como impressos; marcados: [$(marcados)]"
}

# ---- The window manager closes windows while controlled labels print ----
# Twenty lots of three labels: one strip each, half a second apiece.
cenario_impressao() {
  IMPRESSORA=1 iniciar \
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
     INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento)
     SELECT 300 + i, 1004, printf('SC26A%02d', i), printf('SC26A%02d', i), '2026-10-01', '2028-10-30' FROM n" \
    "INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada)
     SELECT 5003, cdLote, 2, 3 FROM tbLote WHERE cdLote > 300"
  logar
  # Relatórios > Entradas > Etiquetas Produtos Controlado SNGPC.
  abrir_pelo_menu "Etiquetas Produtos Controlados" alt+r Down Down Down Return Down Down Down Down Return
  esperar_foco EdtCdProduto
  clicar edtCodigoEntrada
  esperar_foco edtCodigoEntrada
  digitar 5003
  xdotool key F5
  # Ctrl+P does nothing until the search has ended: pressed again then.
  local tentativa fim
  for tentativa in 1 2 3 4 5; do
    xdotool key ctrl+p
    fim=$((SECONDS + 3))
    while [ $SECONDS -lt $fim ] && [ -z "$(marcados)" ]; do sleep 0.05; done
    [ -n "$(marcados)" ] && break
  done
  esperar_marcados 1

  # Closing the main window while it prints: no exit question inside the
  # print (it would hold the print where it is), the print goes on.
  fechar_pelo_gerenciador "Duvo WMS - Entrada"
  local antes
  antes="$(marcados | wc -w)"
  esperar_marcados $((antes + 2))
  [ -z "$(xdotool search --onlyvisible --name '^Sair$' 2>/dev/null)" ] || falhar "a pergunta de saída abriu durante a impressão"

  # Closing the wait window stops the print between two strips.
  fechar_pelo_gerenciador "Processando..."
  responder "Erro" Return
  grep -aq "interrompida pelo operador" "$home"/Log/*.txt || falhar "a impressão não foi interrompida"
  janela_ativa "Duvo WMS - Entrada"
  esperar_filha "Etiquetas Produtos Controlados"
  # Exactly the lots sent are marked: the first ones, up to the one on the
  # last strip the printer received.
  local m n i ultimo esperado=""
  m="$(marcados)"
  n="$(wc -w <<<"$m")"
  [ "$n" -lt 20 ] || falhar "a impressão não parou: [$m]"
  for i in $(seq "$n"); do esperado="${esperado:+$esperado }$(printf 'SC26A%02d' "$i")"; done
  [ "$m" = "$esperado" ] || falhar "lotes marcados [$m]; esperados [$esperado]"
  ultimo="$(grep -ao 'SC26A[0-9]*' "$home/impressora.prn" | sort -u | tr '\n' ' ')"
  [ "$ultimo" = "$(printf 'SC26A%02d' "$n") " ] || falhar "a última faixa enviada traz [$ultimo]; último marcado: $(printf 'SC26A%02d' "$n")"
  # The wait window of a print has the keyboard: Esc stops it too.
  xdotool key ctrl+p
  janela_ativa "Processando..."
  xdotool key Escape
  responder "Erro" Return
  [ "$(cat "$home"/Log/*.txt | grep -ac "interrompida pelo operador")" = 2 ] || falhar "Esc não interrompeu a impressão"
  # The program asks before it ends once the print is over.
  sair
}

# ---- The scanner road after a refusal raised by Inserir and after odd reads ----
# One row a case: the steps that end in a refusal (or an odd read); the field
# that must then have the keyboard and its text, wholly selected; the next
# read; where that read must be (field=text). After each row the receipt has
# no count and no acceptance below the minimum validity, and no lot was named
# after a cut date or the digits of a lot label. Steps: "ler:T" (a read: T and Enter), "digitar:T", "caixas:N"
# (boxes read, units left, Inserir), "tecla:K" (keys as xdotool names them),
# "janela:Caption" (wait for that window to be the active one),
# "responder:Caption:K" (the box or dialog, answered), "foco:field" (wait for
# the cursor there), "texto:field=T" (wait for that text there), "clicar:name"
# (a click on it), "menu:grid:K" (the grid's context menu on its current row,
# then the keys K), "abrir:" (the check-in window from the menu),
# "fechada:Caption" (wait for that child window to have left the turn),
# "semrecusa:" (nothing refused so far). User "-": the row logs in itself.
leituras() {
  cat <<'TABELA'
acima da nota|2|5001|ler:7891000000022 foco:edtDataVencimento ler:30/04/28 foco:edtQtdCaixa caixas:3 responder:Erro:Return|edtQtdCaixa|3|1|edtQtdCaixa=1
quantidade negativa|2|5001|ler:7891000000022 foco:edtDataVencimento ler:30/04/28 foco:edtQtdCaixa caixas:-1 responder:Erro:Return|edtQtdCaixa|-1|1|edtQtdCaixa=1
abaixo do mínimo, Não|3|5001|ler:7891000000022 foco:edtDataVencimento ler:30/04/27 foco:edtQtdCaixa caixas:1 responder:Confirmação:Escape|edtDataVencimento|30/04/27|30/04/28|edtDataVencimento=30/04/28
uma leitura sobre a pergunta|3|5001|ler:7891000000022 foco:edtDataVencimento ler:30/04/27 foco:edtQtdCaixa caixas:1 janela:Confirmação ler:30/04/28 responder:Confirmação:Escape|edtQtdCaixa||1|edtDataVencimento=30/04/28
Validar Usuário, Esc|2|5001|ler:7891000000022 foco:edtDataVencimento ler:30/04/27 foco:edtQtdCaixa caixas:1 responder:Confirmação:alt+s responder:Entrada:alt+s responder:Validar_Usuário:Escape responder:Erro:Return|edtDataVencimento|30/04/27|30/04/28|edtDataVencimento=30/04/28
ano com quatro dígitos|2|5001|ler:7891000000022 foco:edtDataVencimento ler:30/04/2028|edtQtdCaixa||1|edtDataVencimento=30/04/28
leitura com letras|2|5001|ler:LOTE1002B responder:Erro:Return|edtCodigoProduto|LOTE1002B|7891000000011|edtCodigoProduto=7891000000011
rótulo de lote na validade|2|5001|ler:7891000000022 foco:edtDataVencimento ler:SN2611C responder:Erro:Return|edtDataVencimento|SN2611C|30/04/28|edtDataVencimento=30/04/28
lote com os dígitos de uma validade|2|5001|ler:7891000000022 foco:edtDataVencimento ler:L280430X responder:Erro:Return|edtDataVencimento|L280430X|30/04/28|edtDataVencimento=30/04/28
leitura sem dígito|2|5001|ler:Z responder:Erro:Return|edtCodigoProduto|Z|7891000000011|edtCodigoProduto=7891000000011
produto com dois Enters|2|5001|ler:7891000000011 tecla:Return|edtLote||SN2609A|edtLote=SN2609A
entrada fechada aberta por leitura|2|-|ler:5013|edtCodigo|5013|5001|edtCodigo=5001
teclas logo após o login|-|5001|digitar:2 tecla:Tab digitar:1234 tecla:Return tecla:alt+c tecla:Return tecla:Return ler:5001|edtCodigoProduto||7891000000011|edtCodigoProduto=7891000000011
atalho sem ação antes da leitura|2|-|tecla:alt+p tecla:ctrl+1|edtCodigo||5001|edtCodigo=5001
Esc com código não confirmado|2|-|digitar:12 tecla:Escape fechada:Cadastrar_Entrada semrecusa: abrir:|edtCodigo||5001|edtCodigo=5001
barra de menus após cancelar|2|-|ler:5001 foco:edtCodigoProduto tecla:Escape responder:Cancelar:alt+s foco:edtCodigo tecla:alt+s tecla:Escape tecla:Escape tecla:alt+r tecla:Escape tecla:Escape|edtCodigo|5001|5002|edtCodigo=5002
TABELA
}

passo() {
  local tipo="${1%%:*}" resto="${1#*:}"
  case "$tipo" in
    ler) ler "$resto" ;;
    digitar) digitar "$resto" ;;
    caixas) caixas "$resto" ;;
    tecla) xdotool key "$resto" ;;
    foco) esperar_foco "${resto// /_}" ;;  # no field name has a space; some of Qt's have "_"
    janela) janela_ativa "$resto" ;;
    responder) local titulo="${resto%%:*}"; responder "${titulo//_/ }" "${resto#*:}" ;;
    clicar) clicar "$resto" ;;
    menu) menu_de "${resto%%:*}" "${resto#*:}" ;;
    texto) texto_em "${resto%%=*}" "${resto#*=}" ;;
    abrir) abrir_conferencia ;;
    logar) logar ;;
    abrirmenu) abrir_janela_pelo_menu "${resto%%:*}" ${resto#*:} ;;
    fechada) ate $LIMITE 0.05 outra_filha "${resto//_/ }" || falhar "a janela \"${resto//_/ }\" não fechou" ;;
    semrecusa) ! grep -aq "\[ERROR\]" "$home"/Log/*.txt 2>/dev/null || falhar "houve uma recusa: $(grep -a "\[ERROR\]" "$home"/Log/*.txt | tail -1 | iconv -f latin1 -t utf-8)" ;;
    *) falhar "passo desconhecido: $1" ;;
  esac
}

# The field's text, within the seconds allowed.
texto() { campo "$1" | cut -f7; }
texto_em() {
  ate $LIMITE 0.05 mostra "$2" texto "$1" || falhar "esperado \"$2\" em $1; tem \"$(texto "$1")\", foco em \"$(foco)\""
}

linha_leitura() {
  local usuario="$1" receb="$2" passos="$3" campo_="$4" selecionado="$5" seguinte="$6" destino="$7" p
  iniciar
  if [ "$usuario" != "-" ]; then
    digitar "$usuario"; xdotool key Tab; digitar "$(senha_de "$usuario")"; xdotool key Return
    janela_ativa "Duvo WMS - Entrada" || return 1
    abrir_conferencia || return 1
    [ "$receb" = "-" ] || { ler "$receb"; esperar_foco edtCodigoProduto || return 1; }
  fi
  for p in $passos; do passo "${p//_/ }" || return 1; done
  esperar_foco "$campo_" "$selecionado" || return 1
  ler "$seguinte"
  texto_em "${destino%%=*}" "${destino#*=}" || return 1
  local db="$home/wms-demo.db"
  [ -z "$(contagem 5001)" ] || falhar "a entrada 5001 tem contagem: $(contagem 5001 | tr '\n' ';')"
  [ "$(sqlite3 "$db" "SELECT COUNT(*) FROM tbEntradaLoteValidadeMinima")" = 0 ] || falhar "aceite abaixo da validade mínima gravado"
  [ "$(sqlite3 "$db" "SELECT COUNT(*) FROM tbLote WHERE nmLote IN ('200430', '261126', '300428')")" = 0 ] ||
    falhar "lote criado de uma data cortada ou de um rótulo de lote: $(sqlite3 "$db" "SELECT nmLote FROM tbLote WHERE nmLote IN ('200430', '261126', '300428')")"
}

# The context menu of a grid on its current row (a right click where the
# probe shows that row), once open, answered by the keys given ("_" between them).
menu_de() {
  local grade="$1" teclas="$2" linha x y w h
  linha="$(campo "$grade")"
  [ -n "$linha" ] || { falhar "a grade $grade não tem linha atual na tela"; return 1; }
  read -r x y w h _ <<<"$linha"
  # Moved off the spot first: --sync waits for the pointer to move, and it
  # may already be there from the row before.
  xdotool mousemove $((x + w / 2 + 1)) $((y + h / 2 + 1))
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 3
  ate $LIMITE 0.05 mostra "$(nome_do_menu "$grade")" menu_aberto || falhar "o menu de $grade não abriu"
  xdotool key --delay 30 ${teclas//_/ }
}
menu_aberto() { awk -F'\t' '$1 == "menu" { print $2; exit }' "$sonda" 2>/dev/null; }
nome_do_menu() { case "$1" in dbgProdutos) echo popProdutos ;; esac; }

# ---- The check-in's dialogs after a refusal at their confirming button ----
# One row a case: the receipt; the steps from the check-in to the dialog; the
# steps that end in the refusal; the field that must then have the keyboard,
# its text wholly selected; the next read and where it must land (field=text),
# with no box, nothing recorded and the cursor moved on only; the steps that
# confirm it; the query that counts what was recorded and its result.
recusas_dos_dialogos() {
  cat <<'TABELA'
segregado acima do produto|5002|ler:7891000000099 foco:edtDataVencimento texto:dbgProdutos=1009 menu:dbgProdutos:Down_Down_Down_Return janela:Cadastrar_Entrada_-_Segregado foco:edtQtdLote|ler:30 foco:cbbMotivos tecla:Return foco:btnInserir tecla:Return responder:Erro:Return|edtQtdLote|30|3|edtQtdLote=3|foco:cbbMotivos tecla:Return foco:btnInserir tecla:Return responder:Sucesso:Return foco:edtQtdLote|SELECT SUM(qtSegregada) FROM tbEntradaConferenciaSegregado WHERE cdEntrada = 5002|3
devolução acima do produto|5002|ler:7891000000099 foco:edtDataVencimento texto:dbgProdutos=1009 menu:dbgProdutos:Down_Down_Return janela:Cadastrar_Entrada_-_Devolução foco:edtQtdLote|ler:30 foco:cbbMotivos tecla:Return foco:btnInserir tecla:Return responder:Erro:Return|edtQtdLote|30|3|edtQtdLote=3|foco:cbbMotivos tecla:Return foco:btnInserir tecla:Return responder:Sucesso:Return foco:edtQtdLote|SELECT SUM(qtDevolvida) FROM tbEntradaConferenciaDevolucao WHERE cdEntrada = 5002|3
lote vencido antes de fabricado|5001|ler:7891000000011 foco:edtLote clicar:btnLotes janela:Cadastrar_Entrada_-_Lotes tecla:alt+n foco:edtLote|ler:SN2612D ler:01/11/26 ler:01/10/26 foco:btnSalvar tecla:Return responder:Erro:Return|edtDataFabricacao|01/11/26|01/09/26|edtDataFabricacao=01/09/26|foco:edtDataVencimento tecla:Return foco:btnSalvar tecla:Return responder:Sucesso:Return|SELECT COUNT(*) FROM tbEntradaConferenciaLote c JOIN tbLote l ON l.cdLote = c.cdLote WHERE c.cdEntrada = 5001 AND l.nmLote = 'SN2612D'|1
TABELA
}

contar() { sqlite3 "$home/wms-demo.db" "$1"; }

linha_dialogo() {
  local receb="$1" abrir="$2" recusa="$3" campo_="$4" selecionado="$5" seguinte="$6" destino="$7" confirmar="$8"
  local consulta="$9" esperado="${10}" p
  iniciar
  entrar || return 1
  ler "$receb"
  esperar_foco edtCodigoProduto || return 1
  for p in $abrir $recusa; do passo "${p//_/ }" || return 1; done
  esperar_foco "$campo_" "$selecionado" || return 1
  ler "$seguinte"
  texto_em "${destino%%=*}" "${destino#*=}" || return 1
  # Its Enter moved on and pressed nothing: no box, nothing recorded.
  local depois="${confirmar%% *}"
  esperar_foco "${depois#foco:}" || return 1
  [ -z "$(caixa)" ] || falhar "a leitura abriu a caixa \"$(caixa)\""
  [ "$(contar "$consulta")" != "$esperado" ] || falhar "a leitura foi gravada sem Inserir"
  for p in $confirmar; do passo "${p//_/ }" || return 1; done
  ate $LIMITE 0.1 mostra "$esperado" contar "$consulta" || falhar "gravado: [$(contar "$consulta")]; esperado: [$esperado]"
}

cenario_dialogos() {
  local nome receb abrir recusa campo_ selecionado seguinte destino confirmar consulta esperado falhou=0
  while IFS='|' read -r nome receb abrir recusa campo_ selecionado seguinte destino confirmar consulta esperado; do
    local inicio=$SECONDS
    if (
      cenario="diálogos: $nome"
      linha_dialogo "$receb" "$abrir" "$recusa" "$campo_" "$selecionado" "$seguinte" "$destino" "$confirmar" \
        "$consulta" "$esperado"
    ); then
      echo "     [$nome] ($((SECONDS - inicio)) s)"
    else
      falhou=1
    fi
    [ -f "$tmp/app.pid" ] && kill "$(cat "$tmp/app.pid")" 2>/dev/null
  done < <(recusas_dos_dialogos)
  return $falhou
}

# ---- The server restarts under a working station (PostgreSQL) ----
# Every session of the station ends, as a restart of the server ends them:
# the next read says the connection was lost and the program must be started
# again, and so does every later one; the station opens no new session.
pg() { PGOPTIONS="-c client_min_messages=warning" psql -X -q -v ON_ERROR_STOP=1 -h "$WMS_TEST_PG_HOST" -p "$WMS_TEST_PG_PORT" -U "${WMS_TEST_PG_USER:-postgres}" -d postgres "$@"; }
banco_pg="wms_desktop_$$"
cenario_servidor_reiniciado() {
  if [ -z "${WMS_TEST_PG_HOST:-}" ]; then
    echo "     [sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST): pulado]"
    return 0
  fi
  local conexao="Provider=PostgreSQL;User ID=${WMS_TEST_PG_USER:-postgres};Initial Catalog=$banco_pg;Data Source=$WMS_TEST_PG_HOST,$WMS_TEST_PG_PORT"
  local perdida="A conexão com o servidor do Banco de Dados foi perdida e a operação não foi concluída. Feche o programa e abra-o novamente."
  pg -c "DROP DATABASE IF EXISTS $banco_pg WITH (FORCE)" -c "CREATE DATABASE $banco_pg" || falhar "banco de teste no servidor"
  printf '[oledb]\r\n%s\r\n' "$conexao" >"$tmp/pg.udl"
  "$criarbanco" --udl "$tmp/pg.udl" --demo >/dev/null || falhar "banco de demonstração no servidor"
  CONEXAO="$conexao" iniciar
  entrar
  ler 5001
  esperar_foco edtCodigoProduto
  pg -c "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = '$banco_pg'" >/dev/null
  local leitura
  for leitura in 7891000000011 7891000000022; do
    ler "$leitura"
    janela_ativa "Erro" || return 1
    ate $LIMITE 0.05 caixa_diz "$perdida" || falhar "a caixa da leitura $leitura diz \"$(caixa)\""
    responder "Erro" Return
  done
  # The log says what the boxes said: the connection lost, not a product not found.
  local erros
  erros="$(iconv -f cp1252 -t utf-8 "$home"/Log/*.txt | tr -d '\r' | grep -a "\[ERROR\]" | grep -av "Resposta do servidor\|conexão com o servidor perdida")"
  [[ "$erros" != *"não encontrado"* ]] || falhar "o log diz outra coisa que a caixa: $erros"
  [ "$(grep -c "$perdida" <<<"$erros")" -ge 2 ] || falhar "o log não diz que a conexão foi perdida a cada leitura: $erros"
  [ "$(pg -tA -c "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = '$banco_pg'")" = 0 ] ||
    falhar "a estação abriu outra sessão no servidor"
}

# ---- Reads typed while the program is busy: each counted once, in order; no box answered by one ----
# Receipt 5001 counted to the last unit, ready to close.
CONTADA_5001="INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada)
  VALUES (5001, 1, 2, 60), (5001, 19, 2, 36), (5001, 4, 2, 48), (5001, 13, 2, 16);
  UPDATE tbEntradaProduto SET qtEntrada = qtNotaFiscal WHERE cdEntrada = 5001"

teclas() { awk -F'\t' '$1 == "teclas" { print $2; exit }' "$sonda" 2>/dev/null; }
guardadas() { [ "$(teclas)" -ge "$1" ] 2>/dev/null; }
aguarde_na_tela() { [ -n "$(xdotool search --onlyvisible --name '^Processando\.\.\.$' 2>/dev/null)" ]; }
fechada() { [ "$(sqlite3 "$home/wms-demo.db" "SELECT cdEntradaStatus FROM tbEntrada WHERE cdEntrada = $1")" = 2 ]; }

# A box on the screen, with a read typed into it: the read is kept (the probe
# counts its keys, Enter included), and the box is still there.
ler_sobre_caixa() {
  local nome="$1" leitura="$2" antes
  janela_ativa "$nome" || return 1
  antes="$(teclas)"
  ler "$leitura"
  ate $LIMITE 0.05 guardadas $((antes + 2 * ${#leitura} + 2)) ||
    falhar "a leitura $leitura sobre \"$nome\" não ficou guardada (teclas guardadas: $(teclas))"
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$nome" ] || falhar "a leitura $leitura respondeu \"$nome\""
}

# After the box: receipt 5002 opened by the first read, the product of the
# second read found, its lot read third; receipt 5001 closed.
leituras_seguiram() {
  fechada 5001 || falhar "a entrada 5001 não foi fechada"
  esperar_foco "$1"
  texto_em edtCodigo 5002
  texto_em edtCodigoProduto 7891000000011
  [ -z "${2:-}" ] || texto_em edtLote "$2"
}

# An ordinary save (a few dozen milliseconds): the reads typed right after
# Ctrl+S fall before, under and after the wait window.
ocupado_salvar() {
  iniciar "$CONTADA_5001"
  entrar
  ler 5001
  esperar_foco edtCodigoProduto
  xdotool key ctrl+s
  ler 5002
  ler 7891000000011
  ler_sobre_caixa "Sucesso" SN2610B
  responder "Sucesso" Return
  leituras_seguiram edtQtdCaixa SN2610B
}

# Another station holds the database (until the file "presa" is removed):
# the closing waits under the wait window.
prender_base() {
  : >"$tmp/presa"
  (echo ".timeout 10000"; echo "BEGIN IMMEDIATE; INSERT INTO tbParametro SELECT * FROM tbParametro WHERE 0;"
   while [ -e "$tmp/presa" ]; do sleep 0.05; done; echo "COMMIT;") | sqlite3 "$home/wms-demo.db" &
  ate $LIMITE 0.05 base_presa || falhar "a outra estação não prendeu a base"
}
base_presa() { ! sqlite3 "$home/wms-demo.db" "BEGIN IMMEDIATE; ROLLBACK;" 2>/dev/null; }
esperar_aguarde() { ate $LIMITE 0.02 aguarde_na_tela || falhar "a janela de espera não apareceu"; }

# A read before the wait window, one under it, one over the success box.
ocupado_base_presa() {
  iniciar "$CONTADA_5001"
  entrar
  ler 5001
  esperar_foco edtCodigoProduto
  prender_base
  xdotool key ctrl+s
  ler 5002
  esperar_aguarde
  ler 7891000000011
  rm -f "$tmp/presa"
  ler_sobre_caixa "Sucesso" SN2610B
  responder "Sucesso" Return
  leituras_seguiram edtQtdCaixa SN2610B
}

# Keys for the menu and Esc typed during the closing run after the box is
# answered, in order: they neither answer it nor close the window.
ocupado_teclas_de_comando() {
  iniciar "$CONTADA_5001"
  entrar
  ler 5001
  esperar_foco edtCodigoProduto
  prender_base
  xdotool key ctrl+s
  esperar_aguarde
  xdotool key alt+c Escape Escape
  rm -f "$tmp/presa"
  janela_ativa "Sucesso"
  ate $LIMITE 0.05 guardadas 8 || falhar "as teclas digitadas no fechamento não ficaram guardadas ($(teclas))"
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Sucesso" ] || falhar "Esc respondeu \"Sucesso\""
  responder "Sucesso" Return
  fechada 5001 || falhar "a entrada 5001 não foi fechada"
  esperar_filha "Cadastrar Entrada"
  esperar_foco edtCodigo 5001
  ler 5002
  esperar_foco edtCodigoProduto
}

# A refusal box: a read typed over it waits for it; the operator's Enter
# answers it and the read goes on.
ocupado_recusa() {
  iniciar
  entrar
  ler 5003
  ler_sobre_caixa "Erro" 5002
  responder "Erro" Return
  esperar_foco edtCodigoProduto
  texto_em edtCodigo 5002
}

# A window being opened: the reads typed as the menu opens it are its.
ocupado_abrir_janela() {
  iniciar
  logar
  xdotool key alt+c
  ate $LIMITE 0.05 mostra "Cadastros" menu_aberto || falhar "o menu Cadastros não abriu"
  xdotool key Return Return
  ler 5001
  ler 7891000000011
  esperar_filha "Cadastrar Entrada"
  esperar_foco edtLote
  texto_em edtCodigo 5001
  texto_em edtCodigoProduto 7891000000011
}

# A report's search under its wait window: what is typed right after F5
# reaches the field once the search is over, and no box.
ocupado_relatorio() {
  iniciar
  logar
  abrir_pelo_menu "Etiquetas Produtos Controlados" alt+r Down Down Down Return Down Down Down Down Return
  esperar_foco EdtCdProduto
  xdotool key F5
  digitar 1004
  texto_em EdtCdProduto 1004
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Duvo WMS - Entrada" ] ||
    falhar "a pesquisa terminou em \"$(xdotool getactivewindow getwindowname 2>/dev/null)\": $(caixa)"
}

# ---- Keys typed before a box had the keyboard: they follow the box, in order, and never answer it ----
# One row a case: the operation (salvar: an ordinary save of receipt 5001,
# counted to the end; presa: the same closing while another station holds the
# database; recusa: the read of a closed receipt; cancelar: Esc on a receipt
# being checked); the moment the keys are typed (logo: right after the key
# that starts it; aguarde: under the wait window, the database held a second
# longer; fim: as the other station lets go; caixa: the box made but not yet
# given the keyboard, the window manager held back meanwhile); the keys
# (steps as in the reads' table); the box and the key that answers it; the
# steps that show what the keys then did, in order, where they landed.
teclas_antes_da_caixa() {
  cat <<'TABELA'
salvar|logo|tecla:Return|Sucesso|Return|foco:qt_tabwidget_tabbar texto:edtCodigo=5001
salvar|logo|tecla:Escape|Sucesso|Return|fechada:Cadastrar_Entrada
presa|logo|tecla:Return|Sucesso|Return|foco:qt_tabwidget_tabbar texto:edtCodigo=5001
presa|aguarde|tecla:Escape|Sucesso|Return|fechada:Cadastrar_Entrada
presa|fim|tecla:Return|Sucesso|Return|foco:qt_tabwidget_tabbar texto:edtCodigo=5001
presa|fim|tecla:Escape|Sucesso|Return|fechada:Cadastrar_Entrada
presa|caixa|tecla:Return|Sucesso|Return|foco:qt_tabwidget_tabbar texto:edtCodigo=5001
presa|caixa|tecla:Escape|Sucesso|Return|fechada:Cadastrar_Entrada
presa|caixa|ler:5002 tecla:Escape|Sucesso|Return|responder:Cancelar:alt+n foco:edtCodigoProduto texto:edtCodigo=5002
recusa|caixa|tecla:Return|Erro|Return|responder:Erro:Return foco:edtCodigo
recusa|caixa|tecla:Escape|Erro|Return|fechada:Cadastrar_Entrada
cancelar|caixa|tecla:Escape|Cancelar|alt+n|responder:Cancelar:alt+s foco:edtCodigo
TABELA
}

# The box made by the program, shown or not.
caixa_feita() { [ -n "$(xdotool search --name "^$1\$" 2>/dev/null)" ]; }

linha_antes_da_caixa() {
  local operacao="$1" momento="$2" teclas_="$3" nome="$4" resposta="$5" depois="$6" p n=0
  case "$operacao" in
    salvar | presa) iniciar "$CONTADA_5001" ;;
    *) iniciar ;;
  esac
  entrar || return 1
  if [ "$operacao" != recusa ]; then ler 5001; esperar_foco edtCodigoProduto || return 1; fi
  [ "$operacao" = presa ] && { prender_base || return 1; }
  [ "$momento" = caixa ] && [ "$operacao" != presa ] && kill -STOP "$gerenciador"
  case "$operacao" in
    salvar | presa) xdotool key ctrl+s ;;
    recusa) ler 5003 ;;
    cancelar) xdotool key Escape ;;
  esac
  case "$momento" in
    aguarde) esperar_aguarde ;;
    fim) esperar_aguarde; rm -f "$tmp/presa" ;;
    caixa)
      if [ "$operacao" = presa ]; then esperar_aguarde; kill -STOP "$gerenciador"; rm -f "$tmp/presa"; fi
      ate $LIMITE 0.02 caixa_feita "$nome" || { kill -CONT "$gerenciador"; falhar "\"$nome\" não foi feita"; }
      ;;
  esac
  for p in $teclas_; do
    passo "${p//_/ }" || return 1
    case "$p" in ler:*) n=$((n + 2 * (${#p} - 4) + 2)) ;; *) n=$((n + 2)) ;; esac
  done
  [ "$momento" = aguarde ] && sleep 1
  kill -CONT "$gerenciador"
  rm -f "$tmp/presa"
  # The keys wait for the box, and the box for its answer.
  janela_ativa "$nome" || return 1
  ate $LIMITE 0.05 guardadas $n || falhar "as teclas digitadas antes de \"$nome\" não ficaram guardadas ($(teclas) de $n)"
  sleep 0.3
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$nome" ] || falhar "uma tecla digitada antes respondeu \"$nome\""
  responder "$nome" "$resposta" || return 1
  for p in $depois; do passo "${p//_/ }" || return 1; done
}

cenario_ocupado() {
  local linha falhou=0 operacao momento teclas_ nome resposta depois
  while IFS='|' read -r operacao momento teclas_ nome resposta depois; do
    local inicio=$SECONDS rotulo="$operacao, $momento: ${teclas_//tecla:/}"
    if ( cenario="ocupado: $rotulo"; linha_antes_da_caixa "$operacao" "$momento" "$teclas_" "$nome" "$resposta" "$depois" ); then
      echo "     [$rotulo] ($((SECONDS - inicio)) s)"
    else
      falhou=1
    fi
    [ -f "$tmp/app.pid" ] && kill "$(cat "$tmp/app.pid")" 2>/dev/null
    kill -CONT "$gerenciador"
    rm -f "$tmp/presa"
  done < <(teclas_antes_da_caixa)
  for linha in "salvar:ocupado_salvar" "base presa:ocupado_base_presa" "comandos no fechamento:ocupado_teclas_de_comando" \
    "leitura sobre a recusa:ocupado_recusa" "abrir janela:ocupado_abrir_janela" "relatório:ocupado_relatorio"; do
    local inicio=$SECONDS
    if ( cenario="ocupado: ${linha%%:*}"; "${linha#*:}" ); then
      echo "     [${linha%%:*}] ($((SECONDS - inicio)) s)"
    else
      falhou=1
    fi
    [ -f "$tmp/app.pid" ] && kill "$(cat "$tmp/app.pid")" 2>/dev/null
    rm -f "$tmp/presa"
  done
  return $falhou
}

# ---- Reads typed while a large receipt closes: each counted once, in order; no box answered by one ----
# Receipt 5001 with 8,000 more products of 3 lots each, all counted to the unit:
# its closing works under the wait window for a moment of its own, with no
# other station holding anything.
GRANDE_5001="WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 8000)
  INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status)
  SELECT 20000 + n, printf('0902%04d', n), 1, 1, 1, 60000, 0 FROM k;
  INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, cdFabricante, cdProdutoControle, cdEndereco)
  SELECT cdEndereco, 'Produto ' || cdEndereco, 12, 1, 1, cdEndereco FROM tbEndereco WHERE cdEndereco > 20000;
  INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento)
  SELECT 20000 + 3 * (p.cdProduto - 20000) + i, p.cdProduto, 'G' || p.cdProduto || 'L' || i, 'G' || p.cdProduto || 'L' || i,
         '2026-10-01', '2028-10-30' FROM tbProduto p, (SELECT 0 AS i UNION ALL SELECT 1 UNION ALL SELECT 2) WHERE p.cdProduto > 20000;
  INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida)
  SELECT 5001, cdProduto, 36, 36, 0, 0 FROM tbProduto WHERE cdProduto > 20000;
  INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento)
  SELECT 5001, cdProduto, nmLote, 12, dtFabricacao, dtVencimento FROM tbLote WHERE cdProduto > 20000;
  INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada)
  SELECT 5001, cdLote, 2, 12 FROM tbLote WHERE cdProduto > 20000"

# A read before the wait window, one under it, one over the success box.
cenario_fechamento_grande() {
  iniciar "$CONTADA_5001" "$GRANDE_5001"
  entrar
  ler 5001
  esperar_foco edtCodigoProduto
  xdotool key ctrl+s
  ler 5002
  esperar_aguarde
  ler 7891000000011
  ler_sobre_caixa "Sucesso" SN2610B
  responder "Sucesso" Return
  leituras_seguiram edtQtdCaixa SN2610B
}

# ---- A station that cannot reach its server: the start-up box says why, in Portuguese ----
# A role of its own that logs in with a password: the test cluster trusts
# every other one. Its line in pg_hba.conf goes first, and away when the
# scenario ends, however it ends.
papel_senha="wms_desktop_senha_$$"
hba_senha=""
senha_no_servidor() {
  local hba
  hba="$(pg -tA -c "SHOW hba_file")" && [ -w "$hba" ] || { falhar "pg_hba.conf do servidor de teste não pode ser alterado"; return 1; }
  pg -c "DROP ROLE IF EXISTS $papel_senha" -c "CREATE ROLE $papel_senha LOGIN PASSWORD 'certa'" >/dev/null || return 1
  hba_senha="$hba"
  trap senha_no_servidor_fim EXIT
  sed -i "1i local all $papel_senha scram-sha-256 # $papel_senha" "$hba" && pg -c "SELECT pg_reload_conf()" >/dev/null
}
senha_no_servidor_fim() {
  sed -i "/# $papel_senha\$/d" "$hba_senha"
  pg -c "SELECT pg_reload_conf()" -c "DROP ROLE IF EXISTS $papel_senha" >/dev/null 2>&1
  hba_senha=""
}
# The station started on that connection: the box's words, no English of
# libpq or of the server in them, the server's words in the log, and the
# program ended once the box is answered.
caixa_de_conexao() {
  local conexao="$1" esperado="$2" palavras
  CONEXAO="$conexao" JANELA="Erro" iniciar || return 1
  ate $LIMITE 0.05 caixa_diz "Erro de conexão com Banco de Dados. $esperado" ||
    { falhar "a caixa diz \"$(caixa)\", esperado \"$esperado\""; return 1; }
  palavras="$(caixa | grep -Eo 'FATAL|ERROR|failed|refused|Connection|Is the server|does not exist|password authentication|No such' | head -1)"
  [ -z "$palavras" ] || falhar "a caixa traz as palavras do servidor (\"$palavras\"): $(caixa)"
  grep -aq "Resposta do servidor: " "$home"/Log/*.txt || falhar "o log não tem a resposta do servidor"
  responder "Erro" Return
  ate $LIMITE 0.1 eval '! kill -0 "$app_pid" 2>/dev/null' || falhar "o programa não terminou depois da caixa"
}
cenario_conexao() {
  local linha
  caixa_de_conexao "Provider=PostgreSQL;User ID=wms;Password=x;Initial Catalog=wms;Data Source=127.0.0.1,1" \
    "O servidor 127.0.0.1 não respondeu na porta 1. Confira se o servidor do Banco de Dados está ligado" || return 1
  if [ -z "${WMS_TEST_PG_HOST:-}" ]; then
    echo "     [sem servidor PostgreSQL de teste (WMS_TEST_PG_HOST): só o servidor que não responde]"
    return 0
  fi
  local servidor="Data Source=$WMS_TEST_PG_HOST,$WMS_TEST_PG_PORT"
  caixa_de_conexao "Provider=PostgreSQL;User ID=${WMS_TEST_PG_USER:-postgres};Initial Catalog=banco_que_nao_existe;$servidor" \
    "O servidor $WMS_TEST_PG_HOST não tem o banco banco_que_nao_existe. Confira Initial Catalog" || return 1
  caixa_de_conexao "Provider=PostgreSQL;User ID=usuario_que_nao_existe;Initial Catalog=postgres;$servidor" \
    "O servidor $WMS_TEST_PG_HOST não aceita o usuário usuario_que_nao_existe no banco postgres" || return 1
  senha_no_servidor || return 1
  caixa_de_conexao "Provider=PostgreSQL;User ID=$papel_senha;Password=errada;Initial Catalog=postgres;$servidor" \
    "O servidor $WMS_TEST_PG_HOST recusou a senha do usuário $papel_senha. Confira User ID e Password" || return 1
}

senha_de() { case "$1" in 2) echo 1234 ;; 3) echo 2468 ;; esac; }

# ---- Refusals at an action of a window outside the check-in: the field to change takes the keyboard ----
# Rows as in the reading table above; the row logs in and opens its window.
recusas_das_janelas() {
  cat <<'TABELA'
etiquetas: produto recusado por F5|-|-|logar: abrirmenu:Etiquetas_Produtos_Controlados:alt+r_Down_Down_Down_Return_Down_Down_Down_Down_Return foco:EdtCdProduto digitar:99999 tecla:F5 responder:Erro:Return|EdtCdProduto|99999|1004|EdtCdProduto=1004
relatório avulso: data recusada por Alt+P|-|-|logar: abrirmenu:Conferência_de_Movimentação_Automática:alt+r_Down_Down_Down_Down_Return foco:EdtDtInicio digitar:31/02/28 tecla:Tab foco:EdtDtFinal digitar:01/03/28 tecla:alt+p responder:Erro:Return|EdtDtInicio|31/02/28|01/11/26|EdtDtInicio=01/11/26
relatório avulso: fornecedor recusado, nunca Imprimir|-|-|logar: abrirmenu:Conferência_de_Movimentação_Automática:alt+r_Down_Down_Down_Down_Return clicar:CbFornecedor foco:CbFornecedor ler:99999 responder:Erro:Return|CbFornecedor|99999|1|CbFornecedor=1
TABELA
}
cenario_recusas() { cenario_leituras recusas_das_janelas; }

cenario_leituras() {
  local nome usuario receb passos campo_ selecionado seguinte destino falhou=0
  while IFS='|' read -r nome usuario receb passos campo_ selecionado seguinte destino; do
    local inicio=$SECONDS
    if ( cenario="leituras: $nome"; linha_leitura "$usuario" "$receb" "$passos" "$campo_" "$selecionado" "$seguinte" "$destino" ); then
      echo "     [$nome] ($((SECONDS - inicio)) s)"
    else
      falhou=1
    fi
    [ -f "$tmp/app.pid" ] && kill "$(cat "$tmp/app.pid")" 2>/dev/null
  done < <("${1:-leituras}")
  return $falhou
}

executar "login" cenario_login
executar "primeiro acesso" cenario_primeiro_acesso
executar "conferência" cenario_conferencia
executar "autorização" cenario_autorizacao
executar "credenciais antecipadas" cenario_credenciais
executar "fechamento" cenario_fechamento
executar "passeio do README" cenario_passeio
executar "janelas" cenario_janelas
executar "impressão" cenario_impressao
executar "leituras" cenario_leituras
executar "diálogos" cenario_dialogos
executar "recusas" cenario_recusas
executar "servidor reiniciado" cenario_servidor_reiniciado
executar "ocupado" cenario_ocupado
executar "fechamento grande" cenario_fechamento_grande
executar "servidor que não se alcança" cenario_conexao

if [ $falhas -gt 0 ]; then
  echo "$falhas falha(s)"
  exit 1
fi
echo "desktop: todos os cenários passaram"
