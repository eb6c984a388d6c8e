// The parse-server version server/INTERNALS.md was checked against, read from that file.
const fs = require('fs');
const path = require('path');

function checkedVersion(text = fs.readFileSync(path.join(__dirname, 'INTERNALS.md'), 'utf8')) {
  const m = /^Checked against: parse-server (\S+)$/m.exec(text);
  return m ? m[1] : null;
}

module.exports = { checkedVersion };
