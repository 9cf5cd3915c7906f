-- Database routines of the PostgreSQL engine.

-- RegistrarChegadaCarga: when the parameter EntGerarRegCargaAutomatico is '1', a receipt
-- inserted by the ERP integration gets its truck arrival stamped at once with the server's
-- date and time, so the check-in can start without registering it. A receipt inserted with an
-- arrival already filled keeps it.
CREATE OR REPLACE FUNCTION RegistrarChegadaCarga() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.DtChegadaCarga IS NULL
       AND EXISTS (SELECT 1
                     FROM tbParametro par
                    WHERE par.nmParametro = 'EntGerarRegCargaAutomatico'
                      AND TRIM(par.vlParametro) = '1') THEN
        UPDATE tbEntrada
           SET DtChegadaCarga = CURRENT_DATE,
               HrChegadaCarga = LOCALTIME(0)
         WHERE cdEntrada = NEW.cdEntrada;
    END IF;
    RETURN NULL;
END;
$$;

CREATE TRIGGER RegistrarChegadaCarga
AFTER INSERT ON tbEntrada
FOR EACH ROW
EXECUTE FUNCTION RegistrarChegadaCarga();

-- spProcessarEntradasRetorno: run by the receipt closing, inside its transaction, right after
-- the integration-return row is written. What the ERP does with a returned receipt is the
-- ERP's business; here the run is only recorded, so that the closing can be traced and an
-- error would roll the closing back.
CREATE OR REPLACE FUNCTION spProcessarEntradasRetorno(pCdEntrada BIGINT, pCdUsuario INTEGER)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO tbProcessamentoRetorno (cdEntrada, cdUsuario, dtProcessamento)
    VALUES (pCdEntrada, pCdUsuario, LOCALTIMESTAMP(3));
END;
$$;
