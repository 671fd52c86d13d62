export interface OpenerOptions {
  /** The folder for the scripts, made if missing; a fresh temporary folder by default. */
  dir?: string;
  /** The file the calls are recorded in; `opened.txt` in the folder by default. */
  record?: string;
  /** The status the stand-in ends with (0). */
  status?: number;
  /** The script's lines after `#!/bin/sh` in place of recording "$1", given the record file as one sh word. */
  body?: (record: string) => string[];
}

export interface OpenerStandIn {
  dir: string;
  record: string;
  /** The `xdg-open` script, the one the launcher finds first. */
  script: string;
  /** The recorded lines, in order; none before the first call. */
  recorded: () => string[];
  /** PATH with the stand-in's folder first, then `rest` (this process's PATH by default). */
  pathFirst: (rest?: string) => string;
  /** The first recorded line once there is one; rejects after `timeoutMs` (5 s by default). */
  address: (timeoutMs?: number) => Promise<string>;
  /** Removes the folder with everything in it. */
  dispose: () => void;
}

export function makeOpenerStandIn(options?: OpenerOptions): OpenerStandIn;
