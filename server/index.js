// The game's cloud backend. Everything comes from the environment that scripts/server-start sets:
//   MOFU_PORT, MOFU_DATABASE_URI (without the password), MOFU_DATABASE_PASSWORD_FILE, MOFU_APP_ID,
//   MOFU_CLIENT_KEY, MOFU_MASTER_KEY_FILE, MOFU_LOG_DIR, MOFU_HOST (default 127.0.0.1),
//   MOFU_MASTER_KEY_IPS (where the master key is taken from; default this machine),
//   MOFU_TEST_CLASSES (1: add the open classes of the client's test suite).
//   MOFU_SERVER_WORKERS (processes serving requests; default up to 4, one a core).
// Nothing secret is printed, logged or passed in the environment: the master key and the database
// password are only read from their files (mode 0600), which any process of the machine could
// otherwise read from /proc/PID/environ of the same user.
const cluster = require('cluster');
const os = require('os');
const fs = require('fs');
const path = require('path');
const { ParseServer } = require('parse-server');
const { definitions, testDefinitions, userPrivateFields } = require('./schema');
const { QuietLogger, oneLine } = require('./quietLogger');
const { MofuStorageAdapter, NoFilesAdapter } = require('./storage');

function need(name) {
  const v = process.env[name];
  if (!v) {
    console.error(`mofu-server: ${name} is not set`);
    process.exit(2);
  }
  return v;
}

// Everything the service or a library prints goes to the log as one line each, never a stack.
for (const [name, level] of [['log', 'info'], ['info', 'info'], ['warn', 'warn'], ['error', 'error']]) {
  console[name] = (...args) => process.stderr.write(oneLine(level, args));
}

// What we reach of the service's internals was checked against one version of it.
const running = require('parse-server/package.json').version;
if (running !== require('./internals').checkedVersion()) {
  console.error(`mofu-server: parse-server ${running} is not the version server/INTERNALS.md was checked against`);
  process.exit(2);
}

const port = Number(need('MOFU_PORT'));
const host = process.env.MOFU_HOST || '127.0.0.1';
const masterKeyIps = (process.env.MOFU_MASTER_KEY_IPS || '127.0.0.1,::1').split(',').filter(Boolean);
const masterKey = fs.readFileSync(need('MOFU_MASTER_KEY_FILE'), 'utf8').trim();
const logDir = need('MOFU_LOG_DIR');
const withTestClasses = process.env.MOFU_TEST_CLASSES === '1';
const serverURL = `http://127.0.0.1:${port}/parse`;

function routesOfTheGame(withTests) {
  const classes = ['_User', 'rank00', 'vrec'].concat(withTests ? testDefinitions.map((d) => d.className) : []);
  return ['health', 'login', 'users', 'users/[A-Za-z0-9]+', `classes/(${classes.join('|')})(/[A-Za-z0-9]+)?`];
}

const databaseURI = new URL(need('MOFU_DATABASE_URI'));
databaseURI.password = fs.readFileSync(need('MOFU_DATABASE_PASSWORD_FILE'), 'utf8').trim();
const config = {
  databaseAdapter: new MofuStorageAdapter({ uri: databaseURI.toString(), collectionPrefix: '', databaseOptions: {} }),
  filesAdapter: new NoFilesAdapter(),
  appId: need('MOFU_APP_ID'),
  clientKey: need('MOFU_CLIENT_KEY'),
  masterKey,
  // The operator tool runs on this machine; the master key is refused from anywhere else (a
  // server behind a load balancer names the balancer's address in MOFU_MASTER_KEY_IPS).
  masterKeyIps,
  serverURL,
  port,
  host,
  mountPath: '/parse',
  cloud: path.join(__dirname, 'cloud', 'main.js'),
  // Only the routes the game's client uses: no installations, roles, sessions, batches, schemas,
  // files, push or config for anyone without the master key.
  routeAllowList: routesOfTheGame(withTestClasses),
  // The browser game calls from its page's origin: MOFU_ALLOW_ORIGIN names the origins answered
  // (comma-separated, e.g. https://game.example); unset, any origin, never with credentials.
  ...(process.env.MOFU_ALLOW_ORIGIN ? { allowOrigin: process.env.MOFU_ALLOW_ORIGIN.split(',').map((o) => o.trim()) } : {}),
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
  readOnlyMasterKeyIps: masterKeyIps,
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
    .then((server) => {
      // The service's own handler announces a stop on stdout without an end of line, once a
      // process: one line from the first process is enough.
      process.removeAllListeners('SIGTERM');
      process.removeAllListeners('SIGINT');
      const stop = () => {
        if (!cluster.isWorker) console.log('mofu-server: stopping');
        Promise.resolve(server.handleShutdown()).finally(() => process.exit(0));
        setTimeout(() => process.exit(0), 5000).unref();
      };
      process.on('SIGTERM', stop);
      process.on('SIGINT', stop);
      if (process.send) process.send('listening');
      else console.log(`mofu-server: listening on ${host}:${port}`);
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
      else console.log(`mofu-server: listening on ${host}:${port} (${workers} processes)`);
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
  const stop = () => {
    cluster.removeAllListeners('exit');
    console.log('mofu-server: stopping');
    stopAll(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  fork();
} else {
  if (cluster.isWorker) process.on('disconnect', () => process.exit(0));
  serve();
}
