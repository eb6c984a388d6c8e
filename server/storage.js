// The database adapter with one shortcut: the game's count of a week's higher scores. Counting the
// records above a score walks all of them, up to the whole week; per-week counts of the records in
// blocks of scores (kept by a database trigger, see scripts/server-indexes) answer the same question
// from one block a level. Ranking records are readable by everyone, so the read-rights
// condition every client query carries never removes one: the sum is the count. Any other count,
// or a database without that table, goes the usual way.
const { PostgresStorageAdapter } = require('parse-server/lib/Adapters/Storage/Postgres/PostgresStorageAdapter');

const SCORES = ['f11col', 'f12ver'];

function scoreCount(className, query) {
  if (className !== 'rank00' || !query) return null;
  const keys = Object.keys(query).sort();
  if (keys.length !== 3 || keys[0] !== '_rperm' || keys[1] !== 'f02week') return null;
  const field = keys[2];
  if (!SCORES.includes(field) || typeof query.f02week !== 'string') return null;
  const cond = query[field];
  if (!cond || typeof cond !== 'object' || Object.keys(cond).length !== 1 || typeof cond.$gt !== 'number') return null;
  const rperm = query._rperm;
  if (!rperm || !Array.isArray(rperm.$in) || !rperm.$in.includes('*')) return null;
  return { week: query.f02week, field, above: cond.$gt };
}

class MofuStorageAdapter extends PostgresStorageAdapter {
  async count(className, schema, query, ...rest) {
    const fast = scoreCount(className, query);
    if (fast) {
      try {
        const r = await this._client.one('SELECT mofu_rank_count_above($1, $2, $3) AS n',
          [fast.week, fast.field, fast.above]);
        if (r.n !== null) return Number(r.n);
      } catch (e) {
        if (e.code !== '42P01' && e.code !== '42883') throw e; // no table or function: the indexes are dropped
      }
    }
    return super.count(className, schema, query, ...rest);
  }
}

module.exports = { MofuStorageAdapter, scoreCount };

// The game keeps no files on the server: uploads are refused.
class NoFilesAdapter {
  createFile() {
    return Promise.reject(new Error('this server keeps no files'));
  }
  deleteFile() {
    return Promise.resolve();
  }
  getFileData() {
    return Promise.reject(new Error('this server keeps no files'));
  }
  getFileLocation(config, filename) {
    return `${config.mount}/files/${config.applicationId}/${encodeURIComponent(filename)}`;
  }
  validateFilename() {
    return null;
  }
}

module.exports.NoFilesAdapter = NoFilesAdapter;
