-- Base rows every installation needs: the codes the program relies on, the parameters it
-- reads, the waiting-area address, the receiving module with its functions, and an
-- administrator who can log in for the first time.

-- Receipt statuses: only open receipts can be tallied, have their arrival registered or be
-- deleted; the closing moves a receipt to 2.
INSERT INTO tbEntradaStatus (cdEntradaStatus, nmEntradaStatus) VALUES (1, 'Aberta');
INSERT INTO tbEntradaStatus (cdEntradaStatus, nmEntradaStatus) VALUES (2, 'Fechada');

-- Print statuses: the closing sets 1; the blind tally sheet and the storage labels set 2.
INSERT INTO tbImpressaoStatus (cdImpressaoStatus, nmImpressaoStatus) VALUES (1, 'Não Impresso');
INSERT INTO tbImpressaoStatus (cdImpressaoStatus, nmImpressaoStatus) VALUES (2, 'Impresso');

-- Conference types of a receipt type.
INSERT INTO tbEntradaTipoConferencia (cdEntradaTipoConferencia, nmEntradaTipoConferencia) VALUES (1, 'Conferida por Lote');
INSERT INTO tbEntradaTipoConferencia (cdEntradaTipoConferencia, nmEntradaTipoConferencia) VALUES (2, 'Conferida sem Lote');
INSERT INTO tbEntradaTipoConferencia (cdEntradaTipoConferencia, nmEntradaTipoConferencia) VALUES (3, 'Não Conferida');

-- Stock states of the warehouse (0 is never offered as a receipt destination).
INSERT INTO tbEstoqueTipo (cdEstoqueTipo, nmEstoqueTipo) VALUES (0, 'Nenhum');
INSERT INTO tbEstoqueTipo (cdEstoqueTipo, nmEstoqueTipo) VALUES (1, 'Área de Espera');
INSERT INTO tbEstoqueTipo (cdEstoqueTipo, nmEstoqueTipo) VALUES (2, 'Cross Docking');
INSERT INTO tbEstoqueTipo (cdEstoqueTipo, nmEstoqueTipo) VALUES (3, 'Segregado');
INSERT INTO tbEstoqueTipo (cdEstoqueTipo, nmEstoqueTipo) VALUES (4, 'Endereço');
INSERT INTO tbEstoqueTipo (cdEstoqueTipo, nmEstoqueTipo) VALUES (5, 'Expedição');
INSERT INTO tbEstoqueTipo (cdEstoqueTipo, nmEstoqueTipo) VALUES (6, 'Picking');
INSERT INTO tbEstoqueTipo (cdEstoqueTipo, nmEstoqueTipo) VALUES (7, 'Reserva');

-- Product control types; the product form finds type 1 by its name "Lote" and never offers 4.
INSERT INTO tbProdutoControle (cdProdutoControle, nmProdutoControle) VALUES (1, 'Lote');
INSERT INTO tbProdutoControle (cdProdutoControle, nmProdutoControle) VALUES (2, 'Validade');
INSERT INTO tbProdutoControle (cdProdutoControle, nmProdutoControle) VALUES (3, 'Automático');
INSERT INTO tbProdutoControle (cdProdutoControle, nmProdutoControle) VALUES (4, 'Sem Controle');

-- Address types: 1 is the only type a product's picking address may have.
INSERT INTO tbEnderecoTipo (CdEnderecoTipo, NmEnderecoTipo, Mascara, VolumePadrao) VALUES (1, 'Picking', 'L.99.99.99;0;_', 60000);
INSERT INTO tbEnderecoTipo (CdEnderecoTipo, NmEnderecoTipo, Mascara, VolumePadrao) VALUES (2, 'Pallet', '99.999.999;0;_', 1728000);
INSERT INTO tbEnderecoTipo (CdEnderecoTipo, NmEnderecoTipo, Mascara, VolumePadrao) VALUES (3, 'Área de Espera', '', NULL);

-- The waiting area: every movement and every address-based stock listing looks up the
-- address named 99999999, joined to its street, sector (with control type) and type, and
-- the lot correction reads its sector from the older address table.
INSERT INTO tbEnderecoRua (cdEnderecoRua, nmEnderecoRua) VALUES (99, 'ÁREA DE ESPERA');
INSERT INTO Tipo (COD_TIPO, DESCRICAO, TIPO_REP) VALUES (99, 'ÁREA DE ESPERA', 'N');
INSERT INTO tbEnderecoSetor (cdEnderecoSetor, nmEnderecoSetor, cdProdutoControle, ExigirLote, SeparacaoConf, ControlSNGPC, BeepLoteSNGPC)
VALUES (99, 'ÁREA DE ESPERA', 1, 0, 0, 0, 0);
INSERT INTO tbEndereco (cdEndereco, nmEndereco, cdEnderecoRua, cdEnderecoSetor, cdEnderecoTipo, Volume, Status)
VALUES (1, '99999999', 99, 99, 3, 0, 0);
INSERT INTO Endereco (LOCALIZACAO, COD_TIPO, ORDEMP, RUA, NIVEL, LADO) VALUES ('99999999', 99, 1, 99, '00', '00');

-- Reservation reason of outbound volumes.
INSERT INTO tbEstoqueReservaMotivo (cdReservaMotivo, nmReservaMotivo, BloqueiaEstoque) VALUES (1, 'Volume de Saída', 1);

-- Parameters read by the program, with their defaults.
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (1, 'endMascaraPicking', 'L.99.99.99;0;_', 'Máscara de exibição dos endereços de picking');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (2, 'endMascaraPallet', '99.999.999;0;_', 'Máscara de exibição dos endereços de pallet');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (3, 'AnoVencProdCtrlEntr', '2', 'Anos até o vencimento dos lotes automáticos criados na conferência');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (4, 'entPermitirAlterarTipo', '1', '1: o tipo da entrada pode ser alterado durante a conferência');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (5, 'EntForcarRegChegadaCarga', '0', '1: a entrada só é conferida depois de registrada a chegada da carga');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (6, 'SNGPC_Confronta_Quantidade_Lote_Venda', '0', '1 ou 2: lotes novos de produtos controlados exigem autorização');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (7, 'EntGerarRegCargaAutomatico', '0', '1: a chegada da carga é registrada ao gravar a entrada');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (8, 'EtqInibeCdProduto', '0', '1: etiquetas sem o código interno do produto');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (9, 'entIndicadoresEficienciaMeta', '90', 'Meta de eficiência da conferência (%)');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (10, 'entIndicadoresEficienciaAceitavel', '75', 'Eficiência aceitável da conferência (%)');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (11, 'saiExibirDadosCliente', '1', '0: oculta os dados do cliente nos relatórios de saída');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (12, 'intSMTPSenha', '', 'Senha do servidor SMTP da integração');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (13, 'entValidadeMinimaPadrao', '6', 'Validade mínima padrão na entrada (meses)');
INSERT INTO tbParametro (cdParametro, nmParametro, vlParametro, dsParametro) VALUES (14, 'saiValidadeMinimaPadrao', '3', 'Validade mínima padrão na saída (meses)');

-- The receiving module and the function codes it checks.
INSERT INTO tbModulo (cdModulo, nmModulo, Versao) VALUES (5, 'Entrada', NULL);

INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (4, 'Conferência de Entrada', 1);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (5, 'Etiquetas de Armazenagem', 1);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (6, 'Lotes da Conferência', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (7, 'Segregação na Conferência', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (9, 'Cadastro de Produto', 1);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (11, 'Configuração da Estação', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (13, 'Datas do Lote', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (14, 'Códigos de Barras do Produto', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (15, 'Aceitar Lote abaixo da Validade Mínima', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (17, 'Devolução na Conferência', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (18, 'Excluir Entrada', 1);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (20, 'Exibir Divergência', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (21, 'Planilha Cega', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (51, 'Alterar Tipo da Entrada', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (72, 'Correção de Lote (Área de Espera)', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (84, 'Registrar Chegada de Carga', 0);
INSERT INTO tbFuncao (cdFuncao, nmFuncao, Historico) VALUES (85, 'SNGPC_alterar_sugestao_lotes_SNGPC_Xml', 0);

-- User statuses (2 is refused at login) and the administrator profile with every function.
INSERT INTO tbUsuarioStatus (cdUsuarioStatus, nmUsuarioStatus) VALUES (1, 'Ativo');
INSERT INTO tbUsuarioStatus (cdUsuarioStatus, nmUsuarioStatus) VALUES (2, 'Inativo');

INSERT INTO tbUsuarioPerfil (cdPerfil, nmPerfil) VALUES (1, 'Administrador');

INSERT INTO tbUsuarioPerfilModulo (cdPerfil, cdModulo) VALUES (1, 5);

INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 4);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 5);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 6);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 7);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 9);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 11);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 13);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 14);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 15);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 17);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 18);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 20);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 21);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 51);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 72);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 84);
INSERT INTO tbUsuarioPerfilFuncao (cdPerfil, cdFuncao) VALUES (1, 85);

-- First login: administrator 1 on the default password "846" (scrambled, UTF-16LE); the
-- program makes him change it before anything else.
INSERT INTO tbUsuario (cdUsuario, cdPerfil, nmUsuario, Senha, cdUsuarioStatus)
VALUES (1, 1, 'Administrador', {{HEX:0b0007000500}}, 1);
