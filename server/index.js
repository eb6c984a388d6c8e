// The game's cloud backend. Everything comes from the environment that scripts/server-start sets:
//   MOFU_PORT, MOFU_DATABASE_URI, MOFU_APP_ID, MOFU_CLIENT_KEY, MOFU_MASTER_KEY_FILE, MOFU_LOG_DIR,
//   MOFU_TEST_CLASSES (1: add the open classes of the client's test suite).
// Nothing secret is printed or logged: the master key is only read from its file.
const fs = require('fs');
const path = require('path');
const { ParseServer } = require('parse-server');
const { definitions, testDefinitions, userPrivateFields } = require('./schema');
const { QuietLogger } = require('./quietLogger');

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

const config = {
  databaseURI: need('MOFU_DATABASE_URI'),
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
  fileUpload: { allowedFileUrlDomains: [] },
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

ParseServer.startApp(config)
  .then(() => console.log(`mofu-server: listening on 127.0.0.1:${port}`))
  .catch((e) => {
    console.error(`mofu-server: cannot start: ${e && e.message}`);
    process.exit(1);
  });
