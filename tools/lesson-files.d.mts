export interface LessonFiles {
  page: string;
  surveyImage: string;
  stylesheet: string;
  script: string;
}

export const lessonFiles: LessonFiles;
export const lessonFileNames: string[];
