-- The indexes of the ranking and search queries, and the per-week blocks of score counts that
-- answer a rank count and a deep place of the ranking without walking the records
-- (server/storage.js and the rank00 find trigger use them).
-- The read rights ride along, so counting a week's higher scores (and finding a rank's place)
-- never visits the table: every query of a client is filtered on them.
CREATE INDEX IF NOT EXISTS mofu_rank_col ON "rank00" ("f02week", "f11col" DESC, "createdAt") INCLUDE ("_rperm");
CREATE INDEX IF NOT EXISTS mofu_rank_ver ON "rank00" ("f02week", "f12ver" DESC, "createdAt") INCLUDE ("_rperm");
CREATE INDEX IF NOT EXISTS mofu_user_updated ON "_User" ("updatedAt" DESC, "createdAt");
-- How many records of a week hold each score, in blocks of 1, 2, 4, ... 2^26 scores (scores are
-- whole numbers below 10^8 < 2^27): a count of higher scores adds one block a level, and the score
-- at a place of the ranking is found by going down the levels, so neither ever walks the records
-- or the scores in between. Level -1 counts the records whose score cannot go into a block; while
-- a week has any, its queries go the usual way.
LOCK TABLE "rank00" IN SHARE ROW EXCLUSIVE MODE;
DROP TRIGGER IF EXISTS mofu_rank_scores_rows ON "rank00";
DROP TRIGGER IF EXISTS mofu_rank_scores_truncate ON "rank00";
DROP TABLE IF EXISTS mofu_rank_scores;
CREATE TABLE IF NOT EXISTS mofu_rank_levels (
  week text NOT NULL, field text NOT NULL, level smallint NOT NULL, idx bigint NOT NULL, n bigint NOT NULL,
  PRIMARY KEY (week, field, level, idx)) WITH (fillfactor = 70);
CREATE OR REPLACE FUNCTION mofu_rank_block(score double precision) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN score >= 0 AND score < 134217728 AND score = floor(score) THEN score::bigint END
$$;
-- One statement's changes at once (a seed inserts thousands of records in one): the records it
-- added count +1 and those it removed -1, summed per block; blocks are written in key order, so
-- two saves never wait for each other in a circle.
CREATE OR REPLACE FUNCTION mofu_rank_levels_track() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  src text := '';
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    DELETE FROM mofu_rank_levels;
    RETURN NULL;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    src := 'SELECT "f02week", ''f11col'', "f11col", 1 FROM nt
            UNION ALL SELECT "f02week", ''f12ver'', "f12ver", 1 FROM nt';
  END IF;
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    src := src || CASE WHEN src = '' THEN '' ELSE ' UNION ALL ' END ||
           'SELECT "f02week", ''f11col'', "f11col", -1 FROM ot
            UNION ALL SELECT "f02week", ''f12ver'', "f12ver", -1 FROM ot';
  END IF;
  EXECUTE 'WITH c AS (SELECT w, f, mofu_rank_block(s) AS b, d FROM (' || src || ') x (w, f, s, d)
                      WHERE w IS NOT NULL AND s IS NOT NULL)
           INSERT INTO mofu_rank_levels (week, field, level, idx, n)
           SELECT * FROM (
             SELECT w, f, l::smallint, b >> l, sum(d)::bigint FROM c CROSS JOIN generate_series(0, 26) l
               WHERE b IS NOT NULL GROUP BY 1, 2, 3, 4 HAVING sum(d) <> 0
             UNION ALL
             SELECT w, f, -1::smallint, 0::bigint, sum(d)::bigint FROM c WHERE b IS NULL GROUP BY 1, 2 HAVING sum(d) <> 0
           ) t ORDER BY 1, 2, 3, 4
           ON CONFLICT (week, field, level, idx) DO UPDATE SET n = mofu_rank_levels.n + excluded.n';
  RETURN NULL;
END $$;
-- How many records of the week hold a score above `above` (NULL: the blocks cannot tell).
CREATE OR REPLACE FUNCTION mofu_rank_count_above(w text, f text, above double precision)
RETURNS bigint LANGUAGE plpgsql STABLE AS $$
DECLARE
  t bigint;
  total bigint := 0;
  got bigint;
BEGIN
  IF EXISTS (SELECT 1 FROM mofu_rank_levels WHERE week = w AND field = f AND level = -1 AND n > 0) THEN
    RETURN NULL;
  END IF;
  IF above >= 134217727 THEN RETURN 0; END IF;
  t := greatest(floor(above) + 1, 0)::bigint;  -- scores are whole: above x means from floor(x) + 1
  -- A score from t on either is t or first differs from t at a bit where t has 0 and it has 1.
  SELECT coalesce(sum(n), 0) INTO total FROM mofu_rank_levels WHERE week = w AND field = f AND level = 0 AND idx = t;
  FOR l IN 0..26 LOOP
    IF (t >> l) & 1 = 0 THEN
      SELECT n INTO got FROM mofu_rank_levels WHERE week = w AND field = f AND level = l AND idx = (t >> l) + 1;
      total := total + coalesce(got, 0);
    END IF;
  END LOOP;
  RETURN total;
END $$;
-- The score of the record at 0-based place k of the week's ranking (highest first, records with no
-- score ahead of all, as the database orders them) and how many records are ahead of that score.
-- No row when the place is among the unscored records or past the last one, or the blocks cannot tell.
CREATE OR REPLACE FUNCTION mofu_rank_place(w text, f text, k bigint)
RETURNS TABLE (score double precision, above bigint) LANGUAGE plpgsql STABLE AS $$
DECLARE
  unscored bigint;
  left_ bigint;
  i bigint := 0;
  got bigint;
BEGIN
  IF EXISTS (SELECT 1 FROM mofu_rank_levels WHERE week = w AND field = f AND level = -1 AND n > 0) THEN
    RETURN;
  END IF;
  EXECUTE format('SELECT count(*) FROM "rank00" WHERE "f02week" = $1 AND %I IS NULL', f) INTO unscored USING w;
  IF k < unscored THEN RETURN; END IF;
  left_ := k - unscored;
  FOR l IN REVERSE 26..0 LOOP
    SELECT n INTO got FROM mofu_rank_levels WHERE week = w AND field = f AND level = l AND idx = 2 * i + 1;
    IF coalesce(got, 0) > left_ THEN
      i := 2 * i + 1;
    ELSE
      left_ := left_ - coalesce(got, 0);
      i := 2 * i;
    END IF;
  END LOOP;
  SELECT n INTO got FROM mofu_rank_levels WHERE week = w AND field = f AND level = 0 AND idx = i;
  IF coalesce(got, 0) <= left_ THEN RETURN; END IF;  -- past the last record
  score := i;
  above := k - left_;
  RETURN NEXT;
END $$;
DROP TRIGGER IF EXISTS mofu_rank_levels_rows ON "rank00";
DROP FUNCTION IF EXISTS mofu_rank_move(text, text, double precision, double precision);
CREATE OR REPLACE TRIGGER mofu_rank_levels_insert AFTER INSERT ON "rank00" REFERENCING NEW TABLE AS nt
  FOR EACH STATEMENT EXECUTE FUNCTION mofu_rank_levels_track();
CREATE OR REPLACE TRIGGER mofu_rank_levels_update AFTER UPDATE ON "rank00" REFERENCING OLD TABLE AS ot NEW TABLE AS nt
  FOR EACH STATEMENT EXECUTE FUNCTION mofu_rank_levels_track();
CREATE OR REPLACE TRIGGER mofu_rank_levels_delete AFTER DELETE ON "rank00" REFERENCING OLD TABLE AS ot
  FOR EACH STATEMENT EXECUTE FUNCTION mofu_rank_levels_track();
CREATE OR REPLACE TRIGGER mofu_rank_levels_truncate AFTER TRUNCATE ON "rank00"
  FOR EACH STATEMENT EXECUTE FUNCTION mofu_rank_levels_track();
DELETE FROM mofu_rank_levels;
INSERT INTO mofu_rank_levels
  SELECT week, field, l, b >> l, count(*) FROM (
      SELECT "f02week" AS week, 'f11col' AS field, mofu_rank_block("f11col") AS b FROM "rank00"
        WHERE "f02week" IS NOT NULL AND "f11col" IS NOT NULL
      UNION ALL
      SELECT "f02week", 'f12ver', mofu_rank_block("f12ver") FROM "rank00"
        WHERE "f02week" IS NOT NULL AND "f12ver" IS NOT NULL) s
    CROSS JOIN generate_series(0, 26) l
    WHERE b IS NOT NULL GROUP BY 1, 2, 3, 4
  UNION ALL
  SELECT week, field, -1, 0, count(*) FROM (
      SELECT "f02week" AS week, 'f11col' AS field FROM "rank00"
        WHERE "f02week" IS NOT NULL AND "f11col" IS NOT NULL AND mofu_rank_block("f11col") IS NULL
      UNION ALL
      SELECT "f02week", 'f12ver' FROM "rank00"
        WHERE "f02week" IS NOT NULL AND "f12ver" IS NOT NULL AND mofu_rank_block("f12ver") IS NULL) u
    GROUP BY 1, 2;
