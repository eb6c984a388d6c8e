#!/usr/bin/env bash
# The server's own tests (server/test, node's test runner): its rules, log lines and SQL. The SQL
# test uses the test server when one runs (SERVER_DIR). Without node they are skipped and say so.
# Usage: node-tests.sh SERVER_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v node >/dev/null || { echo "SKIPPING the server's node tests: node is not installed"; exit 0; }
# The library logs to files of ./logs when loaded; these tests want none.
cd "$root/server" && PARSE_SERVER_LOGS_FOLDER=null MOFU_TEST_SERVER_DIR=$1 exec node --test test/
