// The studio page: gathers make's options from the form, sends them with the chosen files to the
// worker, and shows the picture that comes back. A change of any option makes it again; while
// one picture is being made, only the latest change waits for its turn.
'use strict';

const fields = ['width', 'height', 'dpi', 'eye-separation', 'depth-of-field', 'oversample',
                'seed', 'dots', 'text'];
const $ = (id) => document.getElementById(id);
const kLongestWaitMs = 1500;  // a picture in the making longer than this gives way to a change

const state = {
  worker: null,
  ready: false,
  busy: false,
  pending: false,
  nextId: 1,
  source: null,   // {name, bytes}
  pattern: null,
  url: '',
  made: '',  // the source's name and the options of the job in the worker
  startedAt: 0,
};

function Status(text, error) {
  $('status').textContent = text;
  $('status').classList.toggle('error', Boolean(error));
}

// The options as make takes them; an empty field is left to make's default.
function Options() {
  const options = [];
  for (const id of fields) {
    const value = $(id).value.trim();
    if (value !== '') options.push(['--' + id, value]);
  }
  return options;
}

// Stops the worker in the middle of a picture and starts a fresh one, which makes the latest
// options' picture once it is ready.
function Restart() {
  state.worker.terminate();
  state.busy = false;
  state.ready = false;
  state.pending = false;
  $('make').disabled = true;
  Status('Starting again with the new options…');
  StartWorker();
}

function StartWorker() {
  state.worker = new Worker('maker_worker.js');
  state.worker.onmessage = (event) => Answer(event.data);
  state.worker.onerror = () => Status('The maker could not start in this browser.', true);
}

function Request() {
  if (!state.ready) return;
  if (state.busy) {
    state.pending = true;
    // A large picture that takes its time is given up for the newer options.
    if (performance.now() - state.startedAt > kLongestWaitMs) Restart();
    return;
  }
  if (!state.source && $('text').value.trim() === '') {
    Status('Choose a depth map.', true);
    return;
  }
  state.busy = true;
  state.startedAt = performance.now();
  Status('Making…');
  const copy = (file) => (file ? { name: file.name, bytes: file.bytes.slice(0) } : null);
  const job = { id: state.nextId++, source: copy(state.source), pattern: copy(state.pattern),
                options: Options(), output: 'png' };
  state.made = JSON.stringify({ source: job.source ? job.source.name : '', options: job.options });
  state.worker.postMessage(job);
}

function Show(bytes, seconds) {
  if (state.url) URL.revokeObjectURL(state.url);
  state.url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
  $('result').src = state.url;
  // What the shown picture was made from, for anyone who checks it (the browser test does).
  $('result').dataset.made = state.made;
  $('download').href = state.url;
  $('download').classList.remove('disabled');
  $('download-pdf').classList.remove('disabled');
  const base = state.source ? state.source.name.replace(/\.[^.]*$/, '') : 'words';
  $('download').download = base + '-stereogram.png';
  Status('Made in ' + seconds.toFixed(2) + ' s.');
}

// The same picture as a one-page PDF of its printed size, made when asked for and saved at once.
function RequestPdf(event) {
  event.preventDefault();
  if (!state.ready || !state.source) return;
  Status('Making the PDF…');
  state.worker.postMessage({ id: state.nextId++, source: { name: state.source.name,
                             bytes: state.source.bytes.slice(0) },
                             pattern: state.pattern ? { name: state.pattern.name,
                                                        bytes: state.pattern.bytes.slice(0) } : null,
                             options: Options(), output: 'pdf' });
}

function SavePdf(answer) {
  if (!answer.bytes) {
    Status(answer.message.replace(/^depthweave make: /, ''), true);
    return;
  }
  const url = URL.createObjectURL(new Blob([answer.bytes], { type: 'application/pdf' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = $('download').download.replace(/\.png$/, '.pdf');
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  Status('PDF made in ' + answer.seconds.toFixed(2) + ' s.');
}

function Answer(answer) {
  if (answer.output === 'pdf') {
    SavePdf(answer);
    return;
  }
  if (answer.ready) {
    state.ready = true;
    $('make').disabled = false;
    Status('Ready.');
    Request();
    return;
  }
  state.busy = false;
  if (answer.bytes) {
    Show(answer.bytes, answer.seconds);
  } else {
    Status(answer.message.replace(/^depthweave make: /, ''), true);
    if (answer.broken) Restart();
  }
  if (state.pending) {
    state.pending = false;
    Request();
  }
}

async function ReadChosen(input) {
  const file = input.files[0];
  return file ? { name: file.name, bytes: await file.arrayBuffer() } : null;
}

async function LoadSample(name) {
  const response = await fetch('samples/' + encodeURIComponent(name));
  if (!response.ok) throw new Error(name + ': ' + response.status);
  return { name, bytes: await response.arrayBuffer() };
}

async function Start() {
  const samples = await (await fetch('samples/list.json')).json();
  for (const name of samples) $('sample').add(new Option(name, name));
  $('sample').add(new Option('(your file)', ''));
  $('sample').value = samples.includes('sphere.rle') ? 'sphere.rle' : samples[0];
  state.source = await LoadSample($('sample').value);
  let timer = 0;
  const soon = () => {
    clearTimeout(timer);
    timer = setTimeout(Request, 250);
  };
  for (const id of fields) $(id).addEventListener('input', soon);
  $('dots').addEventListener('change', Request);
  $('source').addEventListener('change', async () => {
    state.source = await ReadChosen($('source'));
    $('sample').value = '';
    Request();
  });
  $('sample').addEventListener('change', async () => {
    if ($('sample').value === '') return;
    $('source').value = '';
    state.source = await LoadSample($('sample').value);
    Request();
  });
  // A file dropped anywhere on the page is the new source.
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', async (e) => {
    e.preventDefault();
    const file = e.dataTransfer.files[0];
    if (!file) return;
    state.source = { name: file.name, bytes: await file.arrayBuffer() };
    $('source').value = '';
    $('sample').value = '';
    Request();
  });
  $('pattern').addEventListener('change', async () => {
    state.pattern = await ReadChosen($('pattern'));
    Request();
  });
  $('make').addEventListener('click', Request);
  $('download-pdf').addEventListener('click', RequestPdf);
  StartWorker();
}

Start().catch((e) => Status('The studio could not start: ' + e.message, true));
