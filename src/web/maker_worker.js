// The studio's worker: runs `depthweave make` compiled to WebAssembly on the files the page
// sends, away from the page's thread, and sends back the picture or make's message.
'use strict';
importScripts('maker.js');

const ready = createMaker({ print() {}, printErr() {} });

// A name for a file in the module's memory that keeps the extension make reads the kind from.
function LocalName(folder, name) {
  const dot = name.lastIndexOf('.');
  const extension = dot > 0 ? name.slice(dot).replace(/[^A-Za-z0-9.]/g, '') : '';
  return folder + '/file' + extension;
}

function Place(maker, folder, file) {
  maker.FS.mkdirTree(folder);
  for (const old of maker.FS.readdir(folder)) {
    if (old !== '.' && old !== '..') maker.FS.unlink(folder + '/' + old);
  }
  if (!file) return '';
  const path = LocalName(folder, file.name);
  maker.FS.writeFile(path, new Uint8Array(file.bytes));
  return path;
}

// A job: {id, source: {name, bytes}|null, pattern: {name, bytes}|null, options: [[flag, value]],
// output: 'png'|'pdf'}.
async function Make(job) {
  const maker = await ready;
  const source = Place(maker, '/in/source', job.source);
  const pattern = Place(maker, '/in/pattern', job.pattern);
  maker.FS.mkdirTree('/out');
  const output = '/out/stereogram.' + job.output;
  const args = [];
  if (source) args.push(source);
  args.push('-o', output, '--quiet');
  for (const [flag, value] of job.options) args.push(flag, value);
  if (pattern) args.push('--pattern', pattern);
  if (args.some((a) => a.includes('\n'))) return { id: job.id, message: 'make: an option holds a line break' };
  const started = performance.now();
  const code = maker.ccall('MakeWithArguments', 'number', ['string'], [args.join('\n')]);
  const seconds = (performance.now() - started) / 1000;
  if (code !== 0) {
    return { id: job.id, output: job.output,
             message: maker.ccall('MakeMessage', 'string', [], []).trim() };
  }
  const bytes = maker.FS.readFile(output);
  maker.FS.unlink(output);
  return { id: job.id, output: job.output, bytes: bytes.buffer, seconds };
}

onmessage = async (event) => {
  let answer;
  try {
    answer = await Make(event.data);
  } catch (e) {
    answer = { id: event.data.id, message: 'make stopped: ' + e, broken: true };
  }
  postMessage(answer, answer.bytes ? [answer.bytes] : []);
};

ready.then(() => postMessage({ ready: true }));
