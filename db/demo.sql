-- Demo data: enough to walk the whole receiving road by hand (log in, register arrivals, tally
-- by lot with segregation and returns, authorise controlled lots, close, print, report).
-- Load after the schema, the views, the engine routines and the base seed.
--
-- Users and passwords:
--   1  Administrador   846   (from the base seed; default password, changed at first login)
--   2  Marcos Ribeiro  1234  operator
--   3  Helena Duarte   2468  supervisor (every function, including 15, 18, 51, 72 and 85)
--   4  Rafael Nunes    1111  operator, inactive (login refused)
--   5  Paula Moreira   5678  operator with arrival registration (84) granted to her alone
--
-- Receipts: 5001-5012 open (5002 and 5005 partly tallied, 5009 waiting for its automatic tally;
-- 5001 is the README's first walk: a lot typed, an expiry typed and an automatic lot, every product
-- at a picking address, so that it closes by keys),
-- 5013-5015 closed with their final tally, stock, movements and integration return (5013 was
-- counted under another lot than invoiced, so it shows in the divergent-lots report).
-- Arrival registration is enforced, and new lots of controlled products need authorisation.

-- Parameters of the demo: arrival registration enforced, controlled-product procedure on.
UPDATE tbParametro SET vlParametro = '1' WHERE nmParametro = 'EntForcarRegChegadaCarga';
UPDATE tbParametro SET vlParametro = '1' WHERE nmParametro = 'SNGPC_Confronta_Quantidade_Lote_Venda';

-- Profiles, users and grants
INSERT INTO tbUsuarioPerfil (cdPerfil, nmPerfil) VALUES (2, 'Operador');
INSERT INTO tbUsuarioPerfil (cdPerfil, nmPerfil) VALUES (3, 'Supervisor');
INSERT INTO tbUsuarioPerfilModulo (cdPerfil, cdModulo) VALUES (2, 5);
INSERT INTO tbUsuarioPerfilModulo (cdPerfil, cdModulo) VALUES (3, 5);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (2, 4);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (2, 5);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (2, 6);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (2, 7);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (2, 13);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (2, 14);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (2, 17);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (2, 21);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 4);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 5);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 6);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 7);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 9);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 11);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 13);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 14);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 15);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 17);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 18);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 20);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 21);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 51);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 72);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 84);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (3, 85);
INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (2, 2, 'Marcos Ribeiro', {{HEX:0200010000000700}}, 1);
INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (3, 3, 'Helena Duarte', {{HEX:0100070005000b00}}, 1);
INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (4, 2, 'Rafael Nunes', {{HEX:0200020002000200}}, 2);
INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus) VALUES (5, 2, 'Paula Moreira', {{HEX:0600050004000b00}}, 1);
INSERT INTO tbUsuarioFuncao (cdUsuario, cdFuncao) VALUES (5, 84);

-- Suppliers and manufacturers
INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (1, 'Distribuidora Horizonte Ltda', 6);
INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (2, 'Comercial Boa Safra S.A.', 4);
INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (3, 'Laboratório Vale Verde Ltda', 12);
INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (4, 'Higiene Total Indústria e Comércio', 6);
INSERT INTO tbFornecedor (cdFornecedor, nmFornecedor, ValidadeMinima) VALUES (5, 'Rede Serra Azul de Farmácias', NULL);
INSERT INTO tbFabricante (cdFabricante, nmFabricante) VALUES (1, 'Indústria Aurora');
INSERT INTO tbFabricante (cdFabricante, nmFabricante) VALUES (2, 'Química Primavera');
INSERT INTO tbFabricante (cdFabricante, nmFabricante) VALUES (3, 'Farmacêutica Santa Clara');
INSERT INTO tbFabricante (cdFabricante, nmFabricante) VALUES (4, 'Papéis Rio Claro');
INSERT INTO tbFabricante (cdFabricante, nmFabricante) VALUES (5, 'Têxtil Brisa');

-- Receipt types (stock states 1, 2, 3 and 6; conference types 1, 2 and 3) and reasons
INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) VALUES (1, 'Compra', 1, 1);
INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) VALUES (2, 'Cross Docking', 2, 1);
INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) VALUES (3, 'Compra com Segregação', 3, 1);
INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) VALUES (4, 'Devolução de Loja', 6, 1);
INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) VALUES (5, 'Compra sem Lote', 1, 2);
INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) VALUES (6, 'Transferência entre CDs', 1, 3);
INSERT INTO tbEntradaTipo (cdEntradaTipo, nmEntradaTipo, cdEstoqueTipo, cdEntradaTipoConferencia) VALUES (7, 'Devolução de Loja sem Conferência', 6, 3);
INSERT INTO tbSegregadoMotivo (cdSegregadoMotivo, nmSegregadoMotivo) VALUES (1, 'Avaria');
INSERT INTO tbSegregadoMotivo (cdSegregadoMotivo, nmSegregadoMotivo) VALUES (2, 'Embalagem Violada');
INSERT INTO tbSegregadoMotivo (cdSegregadoMotivo, nmSegregadoMotivo) VALUES (3, 'Validade Curta');
INSERT INTO tbSegregadoMotivo (cdSegregadoMotivo, nmSegregadoMotivo) VALUES (4, 'Divergência de Nota');
INSERT INTO tbDevolucaoMotivo (cdDevolucaoMotivo, nmDevolucaoMotivo) VALUES (1, 'Produto Vencido');
INSERT INTO tbDevolucaoMotivo (cdDevolucaoMotivo, nmDevolucaoMotivo) VALUES (2, 'Produto Avariado');
INSERT INTO tbDevolucaoMotivo (cdDevolucaoMotivo, nmDevolucaoMotivo) VALUES (3, 'Produto não Solicitado');
INSERT INTO tbBloqueioMotivo (cdBloqueioMotivo, nmBloqueioMotivo) VALUES (1, 'Inventário');
INSERT INTO tbBloqueioMotivo (cdBloqueioMotivo, nmBloqueioMotivo) VALUES (2, 'Manutenção');

-- Streets, sectors (sector 2 holds controlled products) and their older twins
INSERT INTO tbEnderecoRua (cdEnderecoRua, nmEnderecoRua) VALUES (1, 'RUA A');
INSERT INTO tbEnderecoRua (cdEnderecoRua, nmEnderecoRua) VALUES (2, 'RUA B');
INSERT INTO tbEnderecoRua (cdEnderecoRua, nmEnderecoRua) VALUES (10, 'RUA 10');
INSERT INTO Tipo (COD_TIPO, DESCRICAO, TIPO_REP) VALUES (1, 'PICKING GERAL', 'S');
INSERT INTO Tipo (COD_TIPO, DESCRICAO, TIPO_REP) VALUES (2, 'PICKING CONTROLADOS', 'S');
INSERT INTO Tipo (COD_TIPO, DESCRICAO, TIPO_REP) VALUES (3, 'PULMÃO', 'N');
INSERT INTO tbEnderecoSetor (cdEnderecoSetor, nmEnderecoSetor, cdProdutoControle, ExigirLote, SeparacaoConf, ControlSNGPC, BeepLoteSNGPC) VALUES (1, 'PICKING GERAL', 1, 0, 0, 0, 0);
INSERT INTO tbEnderecoSetor (cdEnderecoSetor, nmEnderecoSetor, cdProdutoControle, ExigirLote, SeparacaoConf, ControlSNGPC, BeepLoteSNGPC) VALUES (2, 'PICKING CONTROLADOS', 1, 1, 0, 1, 1);
INSERT INTO tbEnderecoSetor (cdEnderecoSetor, nmEnderecoSetor, cdProdutoControle, ExigirLote, SeparacaoConf, ControlSNGPC, BeepLoteSNGPC) VALUES (3, 'PULMÃO', 1, 0, 0, 0, 0);

-- Picking addresses (type 1) and pallet addresses (type 2)
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (2, '01010101', 1, 1, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (3, '01010102', 1, 1, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (4, '01010103', 1, 1, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (5, '01010104', 1, 1, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (6, '01010105', 1, 1, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (7, '01010106', 1, 1, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (8, '01010201', 1, 1, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (9, '01010202', 1, 1, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (10, '02010101', 2, 2, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (11, '02010102', 2, 2, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (12, '02010103', 2, 2, 1, 60000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (13, '10001001', 10, 3, 2, 1728000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (14, '10001002', 10, 3, 2, 1728000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (15, '10002001', 10, 3, 2, 1728000, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status) VALUES (16, '11001001', 10, 3, 2, 1728000, 0);
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('01010101', 1, 1, 1, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('01010102', 1, 1, 1, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('01010103', 1, 1, 1, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('01010104', 1, 1, 1, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('01010105', 1, 1, 1, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('01010106', 1, 1, 1, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('01010201', 1, 1, 1, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('01010202', 1, 1, 1, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('02010101', 2, 1, 2, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('02010102', 2, 1, 2, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('02010103', 2, 1, 2, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('10001001', 3, 1, 10, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('10001002', 3, 1, 10, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('10002001', 3, 1, 10, '00', '00');
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('11001001', 3, 1, 10, '00', '00');

-- Products: control types 1 (lot typed), 2 (expiry typed) and 3 (automatic); 1004 and 1005 are
-- controlled (picking address in the controlled sector); 1006, 1007, 1010 and 1012 have no picking address.
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1001, 'Sabonete Neutro 90g', 12, 6, 9, 4, 216, 95, 0, 24, 96, 6, 3, 1, 1, 2);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1002, 'Detergente Líquido 500ml', 24, 22, 7, 5, 770, 540, 1, 24, 120, 6, 3, 2, 2, 3);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1003, 'Papel Toalha 2 Rolos', 12, 24, 22, 11, 5808, 260, 0, 12, 48, NULL, NULL, 4, 3, 4);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1004, 'Analgésico 500mg 20 Comprimidos', 50, 3, 11, 6, 198, 30, 0, 50, 300, 12, 6, 3, 1, 10);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1005, 'Xarope Expectorante 120ml', 24, 14, 5, 5, 350, 180, 1, 24, 96, 12, 6, 3, 1, 11);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1006, 'Creme Dental Menta 90g', 36, 4, 19, 4, 304, 110, 0, 0, 0, 6, 3, 1, 1, NULL);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1007, 'Shampoo Camomila 350ml', 12, 21, 7, 5, 735, 380, 1, 0, 0, 6, 3, 2, 2, NULL);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1008, 'Fralda Infantil M 30un', 4, 40, 30, 20, 24000, 1200, 0, 8, 32, NULL, NULL, 5, 3, 5);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1009, 'Álcool em Gel 70% 500g', 12, 18, 8, 6, 864, 520, 0, 24, 96, 6, 3, 2, 2, 6);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1010, 'Antibiótico Suspensão 60ml', 20, 11, 5, 5, 275, 110, 1, 0, 0, 6, 3, 3, 1, NULL);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1011, 'Vitamina C 30 Cápsulas', 30, 9, 5, 5, 225, 45, 0, 30, 120, 6, 3, 3, 2, 7);
INSERT INTO tbProduto (cdProduto, nmProduto, Embalagem, Altura, Largura, Comprimento, Volume, Peso, Liquido, EstoqueMinimo, EstoqueMaximo, ValidadeMinimaEntrada, ValidadeMinimaSaida, cdFabricante, cdProdutoControle, cdEndereco) VALUES (1012, 'Lenço Umedecido 50un', 12, 4, 18, 12, 864, 310, 0, 0, 0, NULL, NULL, 5, 3, NULL);
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1001, 'SABONETE NEUTRO 90G');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1002, 'DETERGENTE LÍQUIDO 500ML');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1003, 'PAPEL TOALHA 2 ROLOS');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1004, 'ANALGÉSICO 500MG 20 COMPRIMIDOS');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1005, 'XAROPE EXPECTORANTE 120ML');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1006, 'CREME DENTAL MENTA 90G');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1007, 'SHAMPOO CAMOMILA 350ML');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1008, 'FRALDA INFANTIL M 30UN');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1009, 'ÁLCOOL EM GEL 70% 500G');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1010, 'ANTIBIÓTICO SUSPENSÃO 60ML');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1011, 'VITAMINA C 30 CÁPSULAS');
INSERT INTO PRODUTO (COD_PROD, DESCRICAO) VALUES (1012, 'LENÇO UMEDECIDO 50UN');

-- Barcodes: unit barcodes as main, box barcodes standing for a whole box, an older barcode kept with
-- leading zeros; product 1012 has none.
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (1, 1001, '7891000000011', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (2, 1001, '17891000000011', 0, 12);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (3, 1002, '7891000000022', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (4, 1002, '17891000000022', 0, 24);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (5, 1003, '7891000000033', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (6, 1004, '7891000000044', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (7, 1004, '17891000000044', 0, 50);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (8, 1005, '7891000000055', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (9, 1006, '7891000000066', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (10, 1007, '7891000000077', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (11, 1008, '7891000000088', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (12, 1008, '17891000000088', 0, 4);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (13, 1009, '7891000000099', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (14, 1009, '17891000000099', 0, 12);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (15, 1010, '7891000000100', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (16, 1011, '7891000000111', 1, 1);
INSERT INTO tbProdutoEAN (cdEAN, cdProduto, nmEAN, Principal, qtEAN) VALUES (17, 1006, '0007891000200', 0, 1);

-- Lots: numbers typed (type 1), named yymmdd after the expiry (type 2), automatic ten years ahead (type 3)
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (1, 1001, 'SN2609A', 'SN2609A', '2026-09-10', '2028-09-10');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (2, 1001, 'SN2610B', 'SN2610B', '2026-10-05', '2028-10-05');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (3, 1002, '280131', '280131', '2026-08-01', '2028-01-31');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (4, 1002, '280430', '280430', '2026-10-01', '2028-04-30');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (5, 1003, '361103', '361103', '2026-11-03', '2036-11-03');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (6, 1004, 'AN26K01', 'AN26K01', '2026-07-15', '2028-07-15');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (7, 1004, 'AN26K02', 'AN26K02', '2026-09-20', '2028-09-20');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (8, 1005, 'XE2608', 'XE2608', '2026-08-10', '2027-08-10');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (9, 1005, 'XE2610', 'XE2610', '2026-10-12', '2027-10-12');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (10, 1006, 'CD2605', 'CD2605', '2026-05-02', '2028-05-02');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (11, 1006, 'CD2607', 'CD2607', '2026-07-01', '2028-07-01');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (12, 1007, '271231', '271231', '2026-06-01', '2027-12-31');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (13, 1008, '361110', '361110', '2026-11-10', '2036-11-10');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (14, 1009, '270630', '270630', '2026-07-01', '2027-06-30');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (15, 1009, '270930', '270930', '2026-09-30', '2027-09-30');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (16, 1010, 'AT26Z9', 'AT26Z9', '2026-09-01', '2027-03-01');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (17, 1011, '280228', '280228', '2026-08-28', '2028-02-28');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (18, 1012, '361201', '361201', '2026-12-01', '2036-12-01');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (19, 1001, 'SN2611C', 'SN2611C', '2026-11-10', '2028-11-10');
INSERT INTO tbLote (cdLote, cdProduto, nmLote, nmLoteMaiusculo, dtFabricacao, dtVencimento) VALUES (20, 1004, 'AN26K03', 'AN26K03', '2026-10-30', '2028-10-30');

-- Receipts 5001-5012 open (some with the arrival registered, some without), 5013-5015 closed
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5001, '2026-11-23 08:15:00.000', '000123456', '2026-11-20', NULL, 1, 1, 1, 1, NULL, '2026-11-23', '08:40:00', 1, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5002, '2026-11-24 09:00:00.000', '000123501', '2026-11-21', NULL, 1, 4, 1, 1, NULL, '2026-11-24', '10:05:00', 0, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5003, '2026-11-25 07:30:00.000', '000045210', '2026-11-24', NULL, 1, 3, 1, 1, NULL, NULL, NULL, 0, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5004, '2026-11-26 13:10:00.000', '000078001', '2026-11-25', NULL, 2, 2, 1, 1, NULL, '2026-11-26', '13:25:00', 1, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5005, '2026-11-27 08:05:00.000', '000123777', '2026-11-26', NULL, 3, 1, 1, 1, NULL, '2026-11-27', '08:20:00', 1, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5006, '2026-11-30 10:00:00.000', '000009876', '2026-11-30', NULL, 4, 5, 1, 1, NULL, '2026-11-30', '10:12:00', 0, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5007, '2026-12-01 09:40:00.000', '000009877', '2026-12-01', NULL, 4, 5, 1, 1, NULL, NULL, NULL, 0, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5008, '2026-12-01 14:00:00.000', '000078044', '2026-11-30', NULL, 5, 2, 1, 1, NULL, '2026-12-01', '14:30:00', 1, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5009, '2026-12-02 08:00:00.000', '000123999', '2026-12-01', NULL, 6, 4, 1, 1, NULL, '2026-12-02', '08:10:00', 1, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5010, '2026-12-02 15:20:00.000', '000009901', '2026-12-02', NULL, 7, 5, 1, 1, NULL, NULL, NULL, 0, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5011, '2026-12-03 07:45:00.000', '000045300', '2026-12-02', NULL, 1, 3, 1, 1, NULL, NULL, NULL, 0, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5012, '2026-12-04 08:30:00.000', '000123800', '2026-12-03', NULL, 1, 1, 1, 1, NULL, '2026-12-04', '08:31:00', 1, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5013, '2026-11-16 08:00:00.000', '000122900', '2026-11-13', '2026-11-16 15:42:10.000', 1, 1, 2, 2, NULL, '2026-11-16', '08:30:00', 1, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5014, '2026-11-18 09:30:00.000', '000077950', '2026-11-17', '2026-11-18 17:05:33.000', 2, 2, 2, 1, NULL, '2026-11-18', '09:45:00', 0, 0);
INSERT INTO tbEntrada (cdEntrada, dtEntrada, nrNotaFiscal, dtNotaFiscal, dtConferencia, cdEntradaTipo, cdFornecedor, cdEntradaStatus, cdImpressaoStatus, cdSegregadoMotivo, DtChegadaCarga, HrChegadaCarga, TpMarcacao, CdUsuarioAuth) VALUES (5015, '2026-11-20 10:10:00.000', '000009800', '2026-11-19', '2026-11-20 11:20:48.000', 4, 5, 2, 1, NULL, '2026-11-20', '10:15:00', 1, 0);

-- Invoiced products (invoiced quantity = sum of the invoiced lots) and invoiced lots
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5001, 1001, 96, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5001, 1002, 48, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5001, 1008, 16, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5001, 1001, 'SN2609A', 60, '2026-09-10', '2028-09-10');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5001, 1001, 'SN2611C', 36, '2026-11-10', '2028-11-10');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5001, 1002, '280430', 48, '2026-10-01', '2028-04-30');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5001, 1008, '361110', 16, '2026-11-10', '2036-11-10');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5002, 1009, 36, 24, NULL, NULL, '2026-11-24', '10:20:00');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5002, 1007, 24, 12, NULL, NULL, '2026-11-24', '10:33:40');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5002, 1001, 48, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5002, 1009, '270930', 24, '2026-09-30', '2027-09-30');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5002, 1009, '270630', 12, '2026-07-01', '2027-06-30');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5002, 1007, '271231', 24, '2026-06-01', '2027-12-31');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5002, 1001, 'SN2610B', 48, '2026-10-05', '2028-10-05');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5003, 1004, 150, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5003, 1005, 48, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5003, 1010, 40, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5003, 1004, 'AN26K02', 100, '2026-09-20', '2028-09-20');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5003, 1004, 'AN26K03', 50, '2026-10-30', '2028-10-30');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5003, 1005, 'XE2610', 48, '2026-10-12', '2027-10-12');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5003, 1010, 'AT26Z9', 40, '2026-09-01', '2027-03-01');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5004, 1003, 24, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5004, 1008, 16, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5004, 1012, 24, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5004, 1003, '361103', 24, '2026-11-03', '2036-11-03');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5004, 1008, '361110', 16, '2026-11-10', '2036-11-10');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5004, 1012, '361201', 24, '2026-12-01', '2036-12-01');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5005, 1001, 24, 20, 4, NULL, '2026-11-27', '08:45:10');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5005, 1006, 36, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5005, 1001, 'SN2610B', 24, '2026-10-05', '2028-10-05');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5005, 1006, 'CD2605', 36, '2026-05-02', '2028-05-02');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5006, 1009, 6, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5006, 1011, 10, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5006, 1002, 12, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5006, 1009, '270630', 6, '2026-07-01', '2027-06-30');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5006, 1011, '280228', 10, '2026-08-28', '2028-02-28');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5006, 1002, '280131', 12, '2026-08-01', '2028-01-31');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5007, 1007, 6, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5007, 1009, 4, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5007, 1007, '271231', 6, '2026-06-01', '2027-12-31');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5007, 1009, '270930', 4, '2026-09-30', '2027-09-30');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5008, 1003, 36, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5008, 1012, 12, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5008, 1003, '361103', 36, '2026-11-03', '2036-11-03');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5008, 1012, '361201', 12, '2026-12-01', '2036-12-01');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5009, 1001, 24, 0, NULL, NULL, '2026-12-02', '08:15:00');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5009, 1009, 12, 0, NULL, NULL, '2026-12-02', '08:15:00');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5009, 1001, 'SN2609A', 24, '2026-09-10', '2028-09-10');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5009, 1009, '270930', 12, '2026-09-30', '2027-09-30');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5010, 1011, 12, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5010, 1011, '280228', 12, '2026-08-28', '2028-02-28');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5011, 1005, 24, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5011, 1004, 50, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5011, 1005, 'XE2608', 24, '2026-08-10', '2027-08-10');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5011, 1004, 'AN26K01', 50, '2026-07-15', '2028-07-15');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5012, 1006, 36, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5012, 1008, 8, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5012, 1002, 48, NULL, NULL, NULL, NULL, NULL);
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5012, 1006, 'CD2607', 36, '2026-07-01', '2028-07-01');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5012, 1008, '361110', 8, '2026-11-10', '2036-11-10');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5012, 1002, '280430', 24, '2026-10-01', '2028-04-30');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5012, 1002, '280131', 24, '2026-08-01', '2028-01-31');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5013, 1001, 48, 48, NULL, NULL, '2026-11-16', '13:05:00');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5013, 1006, 36, 36, NULL, NULL, '2026-11-16', '13:42:00');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5013, 1001, 'SN2609A', 48, '2026-09-10', '2028-09-10');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5013, 1006, 'CD2605', 36, '2026-05-02', '2028-05-02');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5014, 1003, 24, 24, NULL, NULL, '2026-11-18', '15:10:00');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5014, 1008, 16, 16, NULL, NULL, '2026-11-18', '15:12:40');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5014, 1003, '361103', 24, '2026-11-03', '2036-11-03');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5014, 1008, '361110', 16, '2026-11-10', '2036-11-10');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5015, 1009, 10, 8, 2, NULL, '2026-11-20', '10:40:00');
INSERT INTO tbEntradaProduto (cdEntrada, cdProduto, qtNotaFiscal, qtEntrada, qtSegregada, qtDevolvida, DtConfIni, HrInicio) VALUES (5015, 1011, 6, 5, NULL, 1, '2026-11-20', '11:00:05');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5015, 1009, '270630', 10, '2026-07-01', '2027-06-30');
INSERT INTO tbEntradaProdutoLote (cdEntrada, cdProduto, nmLote, qtNotaFiscal, dtFabricacao, dtVencimento) VALUES (5015, 1011, '280228', 6, '2026-08-28', '2028-02-28');

-- Working tally of the open receipts (5002 and 5005 partly counted; 5009 lots registered for its automatic tally)
INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5002, 15, 2, 24, '2026-11-24', '10:20:00', '2026-11-24', '10:31:12', 0);
INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5002, 12, 2, 12, '2026-11-24', '10:33:40', '2026-11-24', '10:35:02', 0);
INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5005, 2, 2, 20, '2026-11-27', '08:45:10', '2026-11-27', '08:52:30', 0);
INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5009, 1, 0, 0, '2026-12-02', '08:15:00', '2026-12-02', '08:15:00', 0);
INSERT INTO tbEntradaConferenciaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5009, 15, 0, 0, '2026-12-02', '08:15:00', '2026-12-02', '08:15:00', 0);
INSERT INTO tbEntradaConferenciaSegregado (cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo, qtSegregada) VALUES (5005, 2, 2, 2, 4);

-- Final tally of the closed receipts
INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5013, 1, 2, 30, '2026-11-16', '13:05:00', '2026-11-16', '13:30:21', 0);
INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5013, 2, 2, 18, '2026-11-16', '13:31:00', '2026-11-16', '13:40:21', 0);
INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5013, 10, 2, 24, '2026-11-16', '13:42:00', '2026-11-16', '14:10:05', 0);
INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5013, 10, 5, 12, '2026-11-16', '14:02:30', '2026-11-16', '14:20:44', 0);
INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5014, 5, 2, 24, '2026-11-18', '15:10:00', '2026-11-18', '15:31:09', 0);
INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5014, 13, 5, 16, '2026-11-18', '15:12:40', '2026-11-18', '15:40:55', 0);
INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5015, 14, 3, 8, '2026-11-20', '10:40:00', '2026-11-20', '10:58:37', 0);
INSERT INTO tbEntradaLote (cdEntrada, cdLote, cdUsuario, qtEntrada, DtConfIni, HrInicio, DtConfFin, HrFinal, CdUsuarioAuth) VALUES (5015, 17, 3, 5, '2026-11-20', '11:00:05', '2026-11-20', '11:12:50', 0);
INSERT INTO tbEntradaSegregado (cdEntrada, cdLote, cdUsuario, cdSegregadoMotivo, qtSegregada) VALUES (5015, 14, 3, 1, 2);
INSERT INTO tbEntradaDevolucao (cdEntrada, cdLote, cdUsuario, cdDevolucaoMotivo, qtDevolvida) VALUES (5015, 17, 3, 2, 1);

-- Stock left by the closings (waiting area, cross-docking, picking address and segregated stock)
INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) VALUES (1, 30, '2026-11-16 15:42:10.000');
INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) VALUES (2, 18, '2026-11-16 15:42:10.000');
INSERT INTO tbEstoqueEspera (cdLote, qtLote, dtEntrada) VALUES (10, 36, '2026-11-16 15:42:10.000');
INSERT INTO tbEstoqueCrossDocking (cdLote, qtLote) VALUES (5, 24);
INSERT INTO tbEstoqueCrossDocking (cdLote, qtLote) VALUES (13, 16);
INSERT INTO tbEstoqueSegregado (cdLote, cdSegregadoMotivo, qtLote) VALUES (14, 1, 2);
-- Earlier stock at picking and pallet addresses (received before the demo period).
INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote, dtEntrada) VALUES (6, 14, 8, '2026-11-20 11:20:48.000');
INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote, dtEntrada) VALUES (7, 17, 5, '2026-11-20 11:20:48.000');
INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote, dtEntrada) VALUES (2, 1, 18, '2026-10-02 09:00:00.000');
INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote, dtEntrada) VALUES (13, 2, 120, '2026-10-20 16:00:00.000');
INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote, dtEntrada) VALUES (10, 6, 40, '2026-09-15 10:30:00.000');
INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote, dtEntrada) VALUES (11, 8, 24, '2026-09-15 10:30:00.000');
INSERT INTO tbEstoqueProducao (cdEndereco, cdLote, qtLote, dtEntrada) VALUES (14, 11, 144, '2026-10-08 11:00:00.000');
-- A reservation of an outbound volume at a pallet address.
INSERT INTO tbEstoqueReserva (cdUsuario, cdEstoqueTipo, cdEndereco, cdLote, qtReservada, cdReservaMotivo, cdRegistro) VALUES (NULL, 4, 13, 2, 24, 1, 900001);

-- The same stock in the older table, by location name
INSERT INTO Estoque (LOCALIZACAO, COD_PROD, LOTE, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, USUARIO) VALUES ('99999999', 1001, 'SN2609A', 99, 30, '2026-09-10', '2028-09-10', 'N', '2026-11-16 15:42:10.000', 'Marcos Ribeiro');
INSERT INTO Estoque (LOCALIZACAO, COD_PROD, LOTE, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, USUARIO) VALUES ('99999999', 1001, 'SN2610B', 99, 18, '2026-10-05', '2028-10-05', 'N', '2026-11-16 15:42:10.000', 'Marcos Ribeiro');
INSERT INTO Estoque (LOCALIZACAO, COD_PROD, LOTE, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, USUARIO) VALUES ('99999999', 1006, 'CD2605', 99, 36, '2026-05-02', '2028-05-02', 'N', '2026-11-16 15:42:10.000', 'Marcos Ribeiro');
INSERT INTO Estoque (LOCALIZACAO, COD_PROD, LOTE, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, USUARIO) VALUES ('01010105', 1009, '270630', 1, 8, '2026-07-01', '2027-06-30', 'N', '2026-11-20 11:20:48.000', 'Marcos Ribeiro');
INSERT INTO Estoque (LOCALIZACAO, COD_PROD, LOTE, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, USUARIO) VALUES ('01010106', 1011, '280228', 1, 5, '2026-08-28', '2028-02-28', 'N', '2026-11-20 11:20:48.000', 'Marcos Ribeiro');
INSERT INTO Estoque (LOCALIZACAO, COD_PROD, LOTE, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, USUARIO) VALUES ('01010101', 1001, 'SN2609A', 1, 18, '2026-09-10', '2028-09-10', 'N', '2026-10-02 09:00:00.000', 'Marcos Ribeiro');
INSERT INTO Estoque (LOCALIZACAO, COD_PROD, LOTE, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, USUARIO) VALUES ('10001001', 1001, 'SN2610B', 3, 120, '2026-10-05', '2028-10-05', 'N', '2026-10-20 16:00:00.000', 'Marcos Ribeiro');
INSERT INTO Estoque (LOCALIZACAO, COD_PROD, LOTE, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, USUARIO) VALUES ('02010101', 1004, 'AN26K01', 2, 40, '2026-07-15', '2028-07-15', 'N', '2026-09-15 10:30:00.000', 'Marcos Ribeiro');
INSERT INTO Estoque (LOCALIZACAO, COD_PROD, LOTE, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, USUARIO) VALUES ('02010102', 1005, 'XE2608', 2, 24, '2026-08-10', '2027-08-10', 'N', '2026-09-15 10:30:00.000', 'Marcos Ribeiro');
INSERT INTO Estoque (LOCALIZACAO, COD_PROD, LOTE, COD_TIPO, QUANTIDADE, DTFAB, DTVENCTO, LOTE_VEZ, DATA_E, USUARIO) VALUES ('10001002', 1006, 'CD2607', 3, 144, '2026-07-01', '2028-07-01', 'N', '2026-10-08 11:00:00.000', 'Marcos Ribeiro');
INSERT INTO EstoqueSegregado (CodProduto, Lote, CodMotivo, Quantidade, DtFabricacao, DtVencimento) VALUES (1009, '270630', 1, 2, '2026-07-01', '2027-06-30');

-- Movements of the closings
INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao) VALUES (2, 1, NULL, NULL, '2026-11-16 15:42:09.120', 'Entrada n.: 5013', 'Área de Espera', 30, 0, 30, 1, 0);
INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao) VALUES (2, 2, NULL, NULL, '2026-11-16 15:42:09.300', 'Entrada n.: 5013', 'Área de Espera', 18, 0, 18, 1, 0);
INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao) VALUES (2, 10, NULL, NULL, '2026-11-16 15:42:09.480', 'Entrada n.: 5013', 'Área de Espera', 36, 0, 36, 1, 0);
INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao) VALUES (2, 5, NULL, NULL, '2026-11-18 17:05:32.300', 'Entrada n.: 5014', 'Cross Docking', 24, 0, 24, 1, 0);
INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao) VALUES (2, 13, NULL, NULL, '2026-11-18 17:05:32.700', 'Entrada n.: 5014', 'Cross Docking', 16, 0, 16, 1, 0);
INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao) VALUES (3, 14, NULL, 6, '2026-11-20 11:20:47.100', 'Entrada n.: 5015', 'Picking(Dev Loja) 01010105', 10, 0, 0, 1, 0);
INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao) VALUES (3, 14, NULL, 6, '2026-11-20 11:20:47.400', 'Picking', 'Segregado', 2, 0, 2, 3, 0);
INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao) VALUES (3, 17, NULL, 7, '2026-11-20 11:20:47.800', 'Entrada n.: 5015', 'Picking(Dev Loja) 01010106', 6, 0, 0, 1, 0);
INSERT INTO tbMovimentacao (cdUsuario, cdLote, cdEnderecoOrigem, cdEnderecoDestino, DataHora, Origem, Destino, qtMovimentada, qtFinalOrigem, qtFinalDestino, cdMovimentacaoTipo, flgIntegracao) VALUES (3, 17, NULL, 7, '2026-11-20 11:20:48.100', 'Picking (Dev Loja) 01010106', 'Devolução', 1, 0, 0, 3, 0);

-- Integration return, its processing record and the history of the closings
INSERT INTO tbIntegracaoEntradaRetorno (cdEntrada, dtCadastro) VALUES (5013, '2026-11-16 15:42:10.000');
INSERT INTO tbIntegracaoEntradaRetorno (cdEntrada, dtCadastro) VALUES (5014, '2026-11-18 17:05:33.000');
INSERT INTO tbIntegracaoEntradaRetorno (cdEntrada, dtCadastro) VALUES (5015, '2026-11-20 11:20:48.000');
INSERT INTO tbProcessamentoRetorno (cdEntrada, cdUsuario, dtProcessamento) VALUES (5013, 2, '2026-11-16 15:42:10.000');
INSERT INTO tbProcessamentoRetorno (cdEntrada, cdUsuario, dtProcessamento) VALUES (5014, 2, '2026-11-18 17:05:33.000');
INSERT INTO tbProcessamentoRetorno (cdEntrada, cdUsuario, dtProcessamento) VALUES (5015, 3, '2026-11-20 11:20:48.000');
INSERT INTO tbHistorico (cdUsuario, cdFuncao, cdRegistro, DataHora, Observacao, Estacao, Modulo, Versao) VALUES (2, 4, 5013, '2026-11-16 15:42:10.000', 'Registro de Entrada', 'DOCA-01', 'Entrada', '1.0.0');
INSERT INTO tbHistorico (cdUsuario, cdFuncao, cdRegistro, DataHora, Observacao, Estacao, Modulo, Versao) VALUES (2, 4, 5014, '2026-11-18 17:05:33.000', 'Registro de Entrada', 'DOCA-01', 'Entrada', '1.0.0');
INSERT INTO tbHistorico (cdUsuario, cdFuncao, cdRegistro, DataHora, Observacao, Estacao, Modulo, Versao) VALUES (3, 4, 5015, '2026-11-20 11:20:48.000', 'Registro de Entrada', 'DOCA-02', 'Entrada', '1.0.0');
