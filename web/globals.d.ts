/// <reference types="vite/client" />

/** The questionnaire address, fixed at build time; empty when the build has none. */
declare const __SURVEY_URL__: string;
