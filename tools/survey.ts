// The questionnaire address is a build setting; the button and the printed code
// are both derived from this one value so they can never point to different places.
import QRCode from 'qrcode';
import { PNG } from 'pngjs';

export const SURVEY_URL_VARIABLE = 'MOSSBEAM_SURVEY_URL';

export const SURVEY_IMAGE_WIDTH = 164;
export const SURVEY_IMAGE_HEIGHT = 145;

const INK = [0x0f, 0x17, 0x2a] as const;
const PAPER = [0xff, 0xff, 0xff] as const;
const BLANK_TILE = [0xe2, 0xe8, 0xf0] as const;

/**
 * Reads and checks the survey address. Only absolute http(s) addresses are
 * accepted: the value ends up in window.open and in a code students scan.
 */
export function readSurveyUrl(env: Record<string, string | undefined>): string {
  const raw = (env[SURVEY_URL_VARIABLE] ?? '').trim();
  if (raw === '') return '';
  let parsed: URL;
  try {
    parsed = new URL(raw);
  } catch {
    throw new Error(`${SURVEY_URL_VARIABLE} is not an absolute URL: ${raw}`);
  }
  if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') {
    throw new Error(`${SURVEY_URL_VARIABLE} must be an http or https address: ${raw}`);
  }
  return raw;
}

function fill(data: Buffer, colour: readonly number[]): void {
  for (let i = 0; i < data.length; i += 3) {
    data[i] = colour[0];
    data[i + 1] = colour[1];
    data[i + 2] = colour[2];
  }
}

/** An 8-bit RGB PNG: a scannable code for `url`, or a plain tile when it is empty. */
export function renderSurveyImage(url: string): Buffer {
  const width = SURVEY_IMAGE_WIDTH;
  const height = SURVEY_IMAGE_HEIGHT;
  const data = Buffer.alloc(width * height * 3);

  if (url === '') {
    fill(data, BLANK_TILE);
  } else {
    fill(data, PAPER);
    const code = QRCode.create(url, { errorCorrectionLevel: 'M' });
    const modules = code.modules.size;
    // A quiet zone of four modules on every side, as scanners expect.
    const scale = Math.floor(Math.min(width, height) / (modules + 8));
    if (scale < 2) {
      throw new Error(`survey URL is too long to print as a readable code (${url.length} characters)`);
    }
    const left = Math.floor((width - modules * scale) / 2);
    const top = Math.floor((height - modules * scale) / 2);
    for (let row = 0; row < modules; row += 1) {
      for (let col = 0; col < modules; col += 1) {
        if (!code.modules.get(row, col)) continue;
        for (let y = 0; y < scale; y += 1) {
          for (let x = 0; x < scale; x += 1) {
            const offset = ((top + row * scale + y) * width + left + col * scale + x) * 3;
            data[offset] = INK[0];
            data[offset + 1] = INK[1];
            data[offset + 2] = INK[2];
          }
        }
      }
    }
  }

  const image = { width, height, data } as unknown as PNG;
  return PNG.sync.write(image, { colorType: 2, inputColorType: 2, bitDepth: 8, inputHasAlpha: false });
}
