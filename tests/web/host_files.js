// Node only: the host's file system under /host, so that the browser build
// reads the same player files as the native one.
Module['preRun'] = [function () {
  FS.mkdir('/host');
  FS.mount(NODEFS, { root: '/' }, '/host');
}];
