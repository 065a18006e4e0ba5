// Runs `depthweave make` as the web studio does, compiled to WebAssembly, under Node.js:
//   node --no-experimental-fetch bench/web_make.js SITE_FOLDER MAKE_ARGUMENTS...
// Host files named among the arguments are copied into the module's memory first and the output
// (-o) is copied back out, so that its bytes and whole-process time can be set beside the
// native command's (bench/web-vs-native).
'use strict';
const fs = require('fs');
const path = require('path');

async function Main() {
  const [site, ...args] = process.argv.slice(2);
  const createMaker = require(path.resolve(site, 'maker.js'));
  const maker = await createMaker({ print() {}, printErr() {} });
  const output = args[args.indexOf('-o') + 1];
  for (const arg of args) {
    if (arg !== output && fs.existsSync(arg) && fs.statSync(arg).isFile()) {
      maker.FS.mkdirTree(path.dirname(path.resolve(arg)));
      maker.FS.writeFile(path.resolve(arg), fs.readFileSync(arg));
    }
  }
  maker.FS.mkdirTree(path.dirname(path.resolve(output)));
  const absolute = args.map((a) => (fs.existsSync(a) || a === output ? path.resolve(a) : a));
  const code = maker.ccall('MakeWithArguments', 'number', ['string'], [absolute.join('\n')]);
  if (code !== 0) {
    process.stderr.write(maker.ccall('MakeMessage', 'string', [], []));
    process.exit(code);
  }
  fs.writeFileSync(output, maker.FS.readFile(path.resolve(output)));
}

Main().catch((e) => {
  console.error(e);
  process.exit(1);
});
