-- A ranking record's "01id" is its owner's key, and an account has one record a week. Records
-- written before the server set the key themselves may carry another account's key (and so keep
-- that account out of its week): their key is made their owner's again. Of an account's several
-- records of one week the best stays in the ranking; the others move to mofu_rank00_set_aside,
-- whole, so nothing a player earned is lost. Then the database itself refuses a second one.
LOCK TABLE "rank00" IN SHARE ROW EXCLUSIVE MODE;
UPDATE "rank00" r SET "f01id" = encode(sha256(convert_to('mofu/rank00/01id:' || u."username", 'UTF8')), 'hex')
  FROM "_User" u
  WHERE r."owner" = u."objectId" AND r."f01id" IS DISTINCT FROM
        encode(sha256(convert_to('mofu/rank00/01id:' || u."username", 'UTF8')), 'hex');
CREATE TABLE IF NOT EXISTS mofu_rank00_set_aside (LIKE "rank00", set_aside_at timestamptz NOT NULL DEFAULT now());
WITH ranked AS (
  SELECT "objectId", row_number() OVER (
           PARTITION BY "f01id", "f02week"
           ORDER BY coalesce("f11col", 0) + coalesce("f12ver", 0) DESC, "createdAt", "objectId") AS n
    FROM "rank00" WHERE "f01id" IS NOT NULL AND "f02week" IS NOT NULL),
moved AS (
  DELETE FROM "rank00" r USING ranked WHERE r."objectId" = ranked."objectId" AND ranked.n > 1 RETURNING r.*)
INSERT INTO mofu_rank00_set_aside SELECT * FROM moved;
CREATE UNIQUE INDEX IF NOT EXISTS mofu_rank_week_owner ON "rank00" ("f01id", "f02week");
DROP INDEX IF EXISTS mofu_rank_own;
