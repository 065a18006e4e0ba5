// A static file server on the loopback address for the browser test: serves one folder as any
// plain web host would (no special headers, no compression), and counts what it sent.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
};

// Resolves to {server, origin, served}: served.bytes counts the bytes of the files sent.
function Serve(folder) {
  const root = path.resolve(folder);
  const served = { bytes: 0 };
  const server = http.createServer((request, response) => {
    const local = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = local.endsWith(path.sep) ? path.join(local, 'index.html') : local;
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    served.bytes += fs.statSync(file).size;
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ server, origin: `http://127.0.0.1:${server.address().port}`, served });
    });
  });
}

module.exports = { Serve };
