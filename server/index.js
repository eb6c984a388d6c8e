// The game's cloud backend. Everything comes from the environment that scripts/server-start sets:
//   MOFU_PORT, MOFU_DATABASE_URI, MOFU_APP_ID, MOFU_CLIENT_KEY, MOFU_MASTER_KEY_FILE, MOFU_LOG_DIR,
//   MOFU_TEST_CLASSES (1: add the open classes of the client's test suite).
//   MOFU_SERVER_WORKERS (processes serving requests; default up to 4, one a core).
// Nothing secret is printed or logged: the master key is only read from its file.
const cluster = require('cluster');
const os = require('os');
const fs = require('fs');
const path = require('path');
const { ParseServer } = require('parse-server');
const { definitions, testDefinitions, userPrivateFields } = require('./schema');
const { QuietLogger } = require('./quietLogger');
const { MofuStorageAdapter, NoFilesAdapter } = require('./storage');

function need(name) {
  const v = process.env[name];
  if (!v) {
    console.error(`mofu-server: ${name} is not set`);
    process.exit(2);
  }
  return v;
}

const port = Number(need('MOFU_PORT'));
const masterKey = fs.readFileSync(need('MOFU_MASTER_KEY_FILE'), 'utf8').trim();
const logDir = need('MOFU_LOG_DIR');
const withTestClasses = process.env.MOFU_TEST_CLASSES === '1';
const serverURL = `http://127.0.0.1:${port}/parse`;

const databaseURI = need('MOFU_DATABASE_URI');
const config = {
  databaseAdapter: new MofuStorageAdapter({ uri: databaseURI, collectionPrefix: '', databaseOptions: {} }),
  filesAdapter: new NoFilesAdapter(),
  appId: need('MOFU_APP_ID'),
  clientKey: need('MOFU_CLIENT_KEY'),
  masterKey,
  // The operator tool runs on this machine; the master key is refused from anywhere else.
  masterKeyIps: ['127.0.0.1', '::1'],
  serverURL,
  port,
  host: '127.0.0.1',
  mountPath: '/parse',
  cloud: path.join(__dirname, 'cloud', 'main.js'),
  allowClientClassCreation: false,
  enableAnonymousUsers: false,
  // A user record is readable by everyone for the opponent search; the fields that are not the
  // search's are hidden by the protected fields below.
  enforcePrivateUsers: false,
  protectedFields: { _User: { '*': userPrivateFields } },
  // Requests and their bodies (user names are device ids, passwords) are never logged.
  loggerAdapter: new QuietLogger('warn'),
  logsFolder: logDir,
  verbose: false,
  // The defaults that are about to change, settled now: the owner still sees all of its own user
  // record, triggers see whole records.
  protectedFieldsOwnerExempt: true,
  protectedFieldsTriggerExempt: true,
  protectedFieldsSaveResponseExempt: true,
  readOnlyMasterKeyIps: ['127.0.0.1', '::1'],
  allowAggregationForReadOnlyMasterKey: false,
  pages: { encodePageParamHeaders: true },
  fileUpload: { allowedFileUrlDomains: [], enableForPublic: false, enableForAnonymousUser: false,
    enableForAuthenticatedUser: false },
  requestComplexity: { includeDepth: 10, includeCount: 100, subqueryDepth: 10, queryDepth: 10,
    graphQLDepth: 20, graphQLFields: 200, batchRequestLimit: 100 },
  installation: { duplicateDeviceTokenActionEnforceAuth: true },
  schema: {
    definitions: withTestClasses ? definitions.concat(testDefinitions) : definitions,
    lockSchemas: true,
    strict: false,
    deleteExtraFields: false,
    recreateModifiedFields: false,
  },
};

// One process serves one request at a time between its database waits; several share the port so
// that many devices at once do not queue behind each other. They start one after another, each
// once the one before listens: a starting process replaces the server's own SQL functions, and
// two doing it at once make PostgreSQL refuse one ("tuple concurrently updated"). A worker that stops takes the server down with it, so a broken
// server never looks healthy.
const workers = Math.max(1, Number(process.env.MOFU_SERVER_WORKERS) || Math.min(4, os.cpus().length));

function serve() {
  ParseServer.startApp(config)
    .then(() => {
      if (process.send) process.send('listening');
      else console.log(`mofu-server: listening on 127.0.0.1:${port}`);
    })
    .catch((e) => {
      console.error(`mofu-server: cannot start: ${(e && (e.message || e.code)) || e}`);
      process.exit(1);
    });
}

if (workers > 1 && cluster.isPrimary) {
  let started = 0;
  const fork = () => {
    const w = cluster.fork();
    w.once('message', (m) => {
      if (m !== 'listening') return;
      if (++started < workers) fork();
      else console.log(`mofu-server: listening on 127.0.0.1:${port} (${workers} processes)`);
    });
  };
  const stopAll = (code) => {
    for (const w of Object.values(cluster.workers)) w.process.kill('SIGTERM');
    process.exit(code);
  };
  cluster.on('exit', () => {
    console.error('mofu-server: a server process stopped; stopping');
    stopAll(1);
  });
  process.on('SIGTERM', () => {
    cluster.removeAllListeners('exit');
    stopAll(0);
  });
  fork();
} else {
  if (cluster.isWorker) process.on('disconnect', () => process.exit(0));
  serve();
}
