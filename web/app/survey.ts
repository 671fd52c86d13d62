/** The questionnaire address fixed by the build; empty disables every survey button. */
export const surveyUrl: string = __SURVEY_URL__;

type WindowOpen = (url: string, target: string, features: string) => unknown;

/**
 * Opens the questionnaire in a new tab that gets no handle back to the lesson
 * and no referrer. What the browser returns is ignored: the lesson keeps its state.
 */
export function openSurvey(url: string, open: WindowOpen = (u, t, f) => window.open(u, t, f)): void {
  if (url === '') return;
  open(url, '_blank', 'noopener,noreferrer');
}
