-- Divergent lots kept by receipt (tbEntradaLoteDivergente, written by the closing): a
-- closed receipt whose invoiced or tallied lots change afterwards, whatever changes them
-- (a lot renamed, rows written by another system), and a receipt that closes or is
-- inserted closed, are marked pending; the report compares a pending receipt's lots from
-- its rows, and the next closing of it writes them again. The row tables mark once per
-- statement, from the rows it changed: a closing moves thousands of rows at a time. Safe
-- to run again.

CREATE OR REPLACE FUNCTION DivergenciaMarcarNovas() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    -- Each receipt's status read by its key: a statement changes the rows of one receipt
    -- or a few.
    INSERT INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT r.cdEntrada
      FROM (SELECT DISTINCT x.cdEntrada FROM (SELECT cdEntrada FROM novas) x) r
     WHERE (SELECT e.cdEntradaStatus FROM tbEntrada e WHERE e.cdEntrada = r.cdEntrada) = 2
    ON CONFLICT DO NOTHING;
    RETURN NULL;
END;
$$;

CREATE OR REPLACE FUNCTION DivergenciaMarcarAntigas() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    -- Each receipt's status read by its key: a statement changes the rows of one receipt
    -- or a few.
    INSERT INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT r.cdEntrada
      FROM (SELECT DISTINCT x.cdEntrada FROM (SELECT cdEntrada FROM antigas) x) r
     WHERE (SELECT e.cdEntradaStatus FROM tbEntrada e WHERE e.cdEntrada = r.cdEntrada) = 2
    ON CONFLICT DO NOTHING;
    RETURN NULL;
END;
$$;

CREATE OR REPLACE FUNCTION DivergenciaMarcarMudadas() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    -- Each receipt's status read by its key: a statement changes the rows of one receipt
    -- or a few.
    INSERT INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT r.cdEntrada
      FROM (SELECT DISTINCT x.cdEntrada FROM (SELECT cdEntrada FROM novas UNION ALL SELECT cdEntrada FROM antigas) x) r
     WHERE (SELECT e.cdEntradaStatus FROM tbEntrada e WHERE e.cdEntrada = r.cdEntrada) = 2
    ON CONFLICT DO NOTHING;
    RETURN NULL;
END;
$$;

CREATE OR REPLACE FUNCTION DivergenciaMarcarEntrada() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO tbEntradaLoteDivergentePendente (cdEntrada) VALUES (NEW.cdEntrada) ON CONFLICT DO NOTHING;
    RETURN NULL;
END;
$$;

-- A lot renamed (or moved to another product) changes the key of every tally of it.
CREATE OR REPLACE FUNCTION DivergenciaMarcarLote() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO tbEntradaLoteDivergentePendente (cdEntrada)
    SELECT e.cdEntrada
      FROM tbEntrada e
     WHERE e.cdEntradaStatus = 2
       AND e.cdEntrada IN (SELECT cdEntrada FROM tbEntradaLote WHERE cdLote = NEW.cdLote UNION SELECT cdEntrada FROM tbEntradaConferenciaLote WHERE cdLote = NEW.cdLote UNION SELECT cdEntrada FROM tbEntradaSegregado WHERE cdLote = NEW.cdLote UNION SELECT cdEntrada FROM tbEntradaConferenciaSegregado WHERE cdLote = NEW.cdLote UNION SELECT cdEntrada FROM tbEntradaDevolucao WHERE cdLote = NEW.cdLote UNION SELECT cdEntrada FROM tbEntradaConferenciaDevolucao WHERE cdLote = NEW.cdLote)
    ON CONFLICT DO NOTHING;
    RETURN NULL;
END;
$$;

CREATE OR REPLACE TRIGGER DivergenciaIncluirEntrada
AFTER INSERT ON tbEntrada
FOR EACH ROW
WHEN (NEW.cdEntradaStatus = 2)
EXECUTE FUNCTION DivergenciaMarcarEntrada();

CREATE OR REPLACE TRIGGER DivergenciaStatusEntrada
AFTER UPDATE OF cdEntradaStatus ON tbEntrada
FOR EACH ROW
WHEN (OLD.cdEntradaStatus IS DISTINCT FROM NEW.cdEntradaStatus)
EXECUTE FUNCTION DivergenciaMarcarEntrada();

CREATE OR REPLACE TRIGGER DivergenciaRenomearLote
AFTER UPDATE OF nmLote, cdProduto ON tbLote
FOR EACH ROW
WHEN (OLD.nmLote IS DISTINCT FROM NEW.nmLote OR OLD.cdProduto IS DISTINCT FROM NEW.cdProduto)
EXECUTE FUNCTION DivergenciaMarcarLote();

CREATE OR REPLACE TRIGGER DivergenciaIncluirEntradaProdutoLote
AFTER INSERT ON tbEntradaProdutoLote REFERENCING NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarNovas();

CREATE OR REPLACE TRIGGER DivergenciaMudarEntradaProdutoLote
AFTER UPDATE ON tbEntradaProdutoLote REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarMudadas();

CREATE OR REPLACE TRIGGER DivergenciaExcluirEntradaProdutoLote
AFTER DELETE ON tbEntradaProdutoLote REFERENCING OLD TABLE AS antigas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarAntigas();

CREATE OR REPLACE TRIGGER DivergenciaIncluirEntradaLote
AFTER INSERT ON tbEntradaLote REFERENCING NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarNovas();

CREATE OR REPLACE TRIGGER DivergenciaMudarEntradaLote
AFTER UPDATE ON tbEntradaLote REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarMudadas();

CREATE OR REPLACE TRIGGER DivergenciaExcluirEntradaLote
AFTER DELETE ON tbEntradaLote REFERENCING OLD TABLE AS antigas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarAntigas();

CREATE OR REPLACE TRIGGER DivergenciaIncluirEntradaConferenciaLote
AFTER INSERT ON tbEntradaConferenciaLote REFERENCING NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarNovas();

CREATE OR REPLACE TRIGGER DivergenciaMudarEntradaConferenciaLote
AFTER UPDATE ON tbEntradaConferenciaLote REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarMudadas();

CREATE OR REPLACE TRIGGER DivergenciaExcluirEntradaConferenciaLote
AFTER DELETE ON tbEntradaConferenciaLote REFERENCING OLD TABLE AS antigas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarAntigas();

CREATE OR REPLACE TRIGGER DivergenciaIncluirEntradaSegregado
AFTER INSERT ON tbEntradaSegregado REFERENCING NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarNovas();

CREATE OR REPLACE TRIGGER DivergenciaMudarEntradaSegregado
AFTER UPDATE ON tbEntradaSegregado REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarMudadas();

CREATE OR REPLACE TRIGGER DivergenciaExcluirEntradaSegregado
AFTER DELETE ON tbEntradaSegregado REFERENCING OLD TABLE AS antigas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarAntigas();

CREATE OR REPLACE TRIGGER DivergenciaIncluirEntradaConferenciaSegregado
AFTER INSERT ON tbEntradaConferenciaSegregado REFERENCING NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarNovas();

CREATE OR REPLACE TRIGGER DivergenciaMudarEntradaConferenciaSegregado
AFTER UPDATE ON tbEntradaConferenciaSegregado REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarMudadas();

CREATE OR REPLACE TRIGGER DivergenciaExcluirEntradaConferenciaSegregado
AFTER DELETE ON tbEntradaConferenciaSegregado REFERENCING OLD TABLE AS antigas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarAntigas();

CREATE OR REPLACE TRIGGER DivergenciaIncluirEntradaDevolucao
AFTER INSERT ON tbEntradaDevolucao REFERENCING NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarNovas();

CREATE OR REPLACE TRIGGER DivergenciaMudarEntradaDevolucao
AFTER UPDATE ON tbEntradaDevolucao REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarMudadas();

CREATE OR REPLACE TRIGGER DivergenciaExcluirEntradaDevolucao
AFTER DELETE ON tbEntradaDevolucao REFERENCING OLD TABLE AS antigas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarAntigas();

CREATE OR REPLACE TRIGGER DivergenciaIncluirEntradaConferenciaDevolucao
AFTER INSERT ON tbEntradaConferenciaDevolucao REFERENCING NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarNovas();

CREATE OR REPLACE TRIGGER DivergenciaMudarEntradaConferenciaDevolucao
AFTER UPDATE ON tbEntradaConferenciaDevolucao REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarMudadas();

CREATE OR REPLACE TRIGGER DivergenciaExcluirEntradaConferenciaDevolucao
AFTER DELETE ON tbEntradaConferenciaDevolucao REFERENCING OLD TABLE AS antigas
FOR EACH STATEMENT EXECUTE FUNCTION DivergenciaMarcarAntigas();
