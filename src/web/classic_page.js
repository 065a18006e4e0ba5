// The classic page: starts the program in the canvas and is its host. Keys and the mouse
// become the PC's key bytes and mouse motion, queued for the program's front end; the screen
// it sends is drawn 1:1 into the canvas; tones are square waves; drive C: is a folder of the
// module's file system kept in the browser's storage (IndexedDB) and listed for download.
'use strict';

const screenCanvas = document.getElementById('screen');
const context = screenCanvas.getContext('2d');

// Extended keys: the key's name to its PC scan code.
const kScanCodes = {
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80,
  PageDown: 81, Insert: 82, Delete: 83,
};
const kControlKeys = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };
// Code page 437's characters above 127 that a keyboard may type.
const kHighCharacters = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»';

const host = {
  events: [],
  waiting: false,    // the program is blocked waiting for input, its screen presented
  wake: null,
  audio: null,
  frames: 0,
  queue(kind, a, b) {
    this.events.push([kind, a, b || 0]);
    this.waiting = false;
    if (this.wake) this.wake();
  },
  draw(rgba, width, height) {
    if (screenCanvas.width !== width || screenCanvas.height !== height) {
      screenCanvas.width = width;
      screenCanvas.height = height;
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    this.frames++;
  },
  wait(milliseconds) {
    return new Promise((resolve) => {
      const timer = setTimeout(done, milliseconds);
      function done() {
        clearTimeout(timer);
        host.wake = null;
        resolve();
      }
      this.wake = this.events.length ? null : done;
      if (this.events.length) done();
    });
  },
  idle() {
    if (this.events.length === 0) this.waiting = true;
    SaveDriveSoon();
  },
  tones: [],  // every tone played: [hertz, milliseconds]
  tone(hertz, milliseconds) {
    this.tones.push([hertz, milliseconds]);
    try {
      this.audio = this.audio || new AudioContext();
      const oscillator = this.audio.createOscillator();
      const gain = this.audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = hertz;
      gain.gain.value = 0.08;
      oscillator.connect(gain).connect(this.audio.destination);
      oscillator.start();
      oscillator.stop(this.audio.currentTime + milliseconds / 1000);
    } catch (e) {
      // A browser without sound plays none; the program goes on.
    }
  },
  ended(code, message) {
    Status(message || 'The program has ended. Reload the page to start it again.');
    SaveDrive();
  },
};

let program = null;

function Status(text) {
  document.getElementById('classic-status').textContent = text;
}

function KeyDown(event) {
  if (event.metaKey || (event.altKey && !event.ctrlKey)) return;
  const key = event.key;
  if (kScanCodes[key] !== undefined) {
    host.queue(2, kScanCodes[key]);
  } else if (kControlKeys[key] !== undefined) {
    host.queue(1, kControlKeys[key]);
  } else if (event.ctrlKey && /^[a-zA-Z]$/.test(key)) {
    host.queue(1, key.toUpperCase().charCodeAt(0) - 64);
  } else if (key.length === 1 && key.charCodeAt(0) >= 32 && key.charCodeAt(0) < 127) {
    host.queue(1, key.charCodeAt(0));
  } else if (key.length === 1 && kHighCharacters.includes(key)) {
    host.queue(1, 128 + kHighCharacters.indexOf(key));
  } else {
    return;
  }
  event.preventDefault();
}

// The mouse driver's virtual pointer is 640 x 200 units over the whole screen.
const pointer = { x: -1, y: -1, buttons: 0 };
function PointerAt(event) {
  const box = screenCanvas.getBoundingClientRect();
  const x = Math.floor(((event.clientX - box.left) * 640) / box.width);
  const y = Math.floor(((event.clientY - box.top) * 200) / box.height);
  if (pointer.x >= 0 && (x !== pointer.x || y !== pointer.y)) {
    host.queue(3, x - pointer.x, y - pointer.y);
  }
  pointer.x = x;
  pointer.y = y;
}
function Buttons(event) {
  PointerAt(event);
  const buttons = (event.buttons & 1) | ((event.buttons & 2) ? 2 : 0);
  if (buttons !== pointer.buttons) host.queue(4, buttons);
  pointer.buttons = buttons;
}

// ---- drive C: ----------------------------------------------------------------------------------

// Saves C: shortly after the program begins to wait, once for a burst of waits.
let saveTimer = 0;
function SaveDriveSoon() {
  if (saveTimer) return;
  saveTimer = setTimeout(() => {
    saveTimer = 0;
    SaveDrive();
  }, 500);
}
function SaveDrive() {
  if (!program) return;
  program.FS.syncfs(false, () => ListFiles());
}

const links = [];
function ListFiles() {
  const list = document.getElementById('files');
  for (const url of links.splice(0)) URL.revokeObjectURL(url);
  list.textContent = '';
  for (const name of program.FS.readdir('/c').sort()) {
    const path = '/c/' + name;
    if (name.startsWith('.') || !program.FS.isFile(program.FS.stat(path).mode)) continue;
    const url = URL.createObjectURL(new Blob([program.FS.readFile(path)]));
    links.push(url);
    const item = document.createElement('li');
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.textContent = name;
    item.append(link);
    list.append(item);
  }
}

// The visitor's files, by their own names (a name no folder can hold is left out).
async function AddFiles(files) {
  if (!program) return;
  const skipped = [];
  for (const file of files) {
    const name = file.name.replace(/[\/\\\0]/g, '_');
    try {
      if (name === '' || name === '.' || name === '..') throw new Error(name);
      program.FS.writeFile('/c/' + name, new Uint8Array(await file.arrayBuffer()));
    } catch (e) {
      skipped.push(file.name);
    }
  }
  Status(skipped.length ? 'Not put on C: ' + skipped.join(', ') : '');
  SaveDrive();
}

// ---- starting ----------------------------------------------------------------------------------

async function FetchSamples() {
  const names = await (await fetch('samples/list.json')).json();
  return Promise.all(names.map(async (name) => {
    const response = await fetch('samples/' + encodeURIComponent(name));
    return [name, new Uint8Array(await response.arrayBuffer())];
  }));
}

async function Start() {
  const samples = await FetchSamples();
  program = await createClassic({
    dwHost: host,
    print() {},
    printErr() {},
    preRun: [(module) => {
      module.FS.mkdir('/samples');
      for (const [name, bytes] of samples) module.FS.writeFile('/samples/' + name, bytes);
      module.FS.chmod('/samples', 0o555);
      module.FS.mkdir('/c');
      module.FS.mount(module.IDBFS, {}, '/c');
      module.addRunDependency('drive C:');
      module.FS.syncfs(true, () => module.removeRunDependency('drive C:'));
    }],
  });
  Status('');
  ListFiles();
}

screenCanvas.addEventListener('keydown', KeyDown);
screenCanvas.addEventListener('mousemove', PointerAt);
screenCanvas.addEventListener('mousedown', (e) => { screenCanvas.focus(); Buttons(e); });
screenCanvas.addEventListener('mouseup', Buttons);
screenCanvas.addEventListener('contextmenu', (e) => e.preventDefault());
screenCanvas.addEventListener('dragover', (e) => e.preventDefault());
screenCanvas.addEventListener('drop', (e) => {
  e.preventDefault();
  AddFiles(e.dataTransfer.files);
});
document.getElementById('add-files').addEventListener('change', (e) => AddFiles(e.target.files));
window.host = host;
screenCanvas.focus();
Start().catch((e) => Status('The program could not start: ' + e.message));
