import type { Browser } from 'playwright-core';

export const chromiumFlags: string[];
export function launchChromium(): Promise<Browser>;
