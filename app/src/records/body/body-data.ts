// The fixed texts and positions of the body assessment: score groups and
// descriptions, muscle grades and regions, where the points and the
// measurement marks sit on the figures, and the publishers' reference charts.
import { mark } from '../../lib/translate';
import type { FatClass, MuscleGrade, MuscleRegion, Species } from '../../calc';

export const SCORES = [1, 2, 3, 4, 5, 6, 7, 8, 9] as const;

/** The board's columns. */
export const SCORE_GROUPS: { label: string; scores: number[] }[] = [
  { label: mark('Muito magro'), scores: [1, 2, 3] },
  { label: mark('Ideal'), scores: [4, 5] },
  { label: mark('Acima do peso ideal'), scores: [6] },
  { label: mark('Sobrepeso'), scores: [7] },
  { label: mark('Obeso'), scores: [8, 9] },
];

/** What each score looks like, by species (bullets of the score cards). */
export const SCORE_DESCRIPTIONS: Record<Species, string[][]> = {
  cao: [
    [
      mark(
        'Costelas, vértebras lombares, ossos da pelve e outras saliências ósseas aparecem de longe.',
      ),
      mark('Nenhuma gordura corporal perceptível.'),
      mark('Perda evidente de massa muscular.'),
    ],
    [
      mark('Costelas, vértebras lombares e ossos da pelve bem visíveis.'),
      mark('Sem gordura ao toque.'),
      mark('Algumas saliências ósseas aparecem de longe.'),
      mark('Pouca perda de massa muscular.'),
    ],
    [
      mark('Costelas fáceis de sentir e que podem aparecer, sem gordura ao toque.'),
      mark('Topo das vértebras lombares visível; ossos da pelve começando a aparecer.'),
      mark('Cintura e abdômen recolhido bem marcados.'),
    ],
    [
      mark('Costelas fáceis de sentir, com fina camada de gordura.'),
      mark('Cintura bem visível olhando de cima.'),
      mark('Abdômen recolhido evidente.'),
    ],
    [
      mark('Costelas sentidas sem excesso de gordura por cima.'),
      mark('De cima, a cintura aparece logo atrás das costelas.'),
      mark('De lado, o abdômen é recolhido.'),
    ],
    [
      mark('Costelas sentidas com leve excesso de gordura.'),
      mark('De cima, a cintura é percebida, mas pouco marcada.'),
      mark('Abdômen recolhido discreto.'),
    ],
    [
      mark('Costelas difíceis de sentir sob gordura grossa.'),
      mark('Acúmulo de gordura na região lombar e na base da cauda.'),
      mark('Cintura ausente ou quase imperceptível.'),
      mark('Abdômen recolhido pode faltar.'),
    ],
    [
      mark('Costelas não são sentidas sob muita gordura, ou só com pressão firme.'),
      mark('Muita gordura na região lombar e na base da cauda.'),
      mark('Sem cintura e sem abdômen recolhido.'),
      mark('Pode haver abdômen distendido.'),
    ],
    [
      mark('Grandes acúmulos de gordura no tórax, na coluna e na base da cauda.'),
      mark('Sem cintura e sem abdômen recolhido.'),
      mark('Gordura no pescoço e nos membros.'),
      mark('Abdômen claramente distendido.'),
    ],
  ],
  gato: [
    [
      mark('Costelas, coluna e ossos pélvicos facilmente visíveis em gatos de pelo curto.'),
      mark('Cintura muito estreita.'),
      mark('Pequena quantidade de músculos.'),
      mark('Sem gordura palpável na caixa torácica.'),
      mark('Reentrância abdominal severa.'),
    ],
    [
      mark('Costelas facilmente visíveis em gatos de pelo curto.'),
      mark('Cintura muito estreita.'),
      mark('Perda de massa muscular.'),
      mark('Sem gordura palpável na caixa torácica.'),
      mark('Reentrância abdominal muito evidente.'),
    ],
    [
      mark('Costelas visíveis em gatos de pelo curto.'),
      mark('Cintura evidente.'),
      mark('Pequena quantidade de gordura abdominal.'),
      mark('Reentrância abdominal evidente.'),
    ],
    [
      mark('Costelas não estão visíveis, mas são facilmente palpadas.'),
      mark('Cintura evidente.'),
      mark('Mínima quantidade de gordura abdominal.'),
    ],
    [
      mark('Bem proporcionado.'),
      mark('Costelas não estão visíveis, mas são facilmente palpadas.'),
      mark('Cintura evidente.'),
      mark('Pequena quantidade de gordura abdominal.'),
      mark('Reentrância abdominal leve.'),
    ],
    [
      mark('Costelas não estão visíveis, mas são palpáveis.'),
      mark('Vista de cima, a cintura não é bem definida.'),
      mark('Reentrância abdominal muito leve.'),
    ],
    [
      mark('Costelas sob camada de gordura são de difícil palpação.'),
      mark('Cintura pouco evidente.'),
      mark('Sem reentrância abdominal.'),
      mark('Abdômen arredondado com moderado depósito de gordura.'),
    ],
    [
      mark('Costelas sob camada de gordura não são palpáveis.'),
      mark('Cintura não visível.'),
      mark('Leve distensão abdominal.'),
    ],
    [
      mark('Costelas não palpáveis sob espessa camada de gordura.'),
      mark('Cintura ausente.'),
      mark('Distensão abdominal óbvia.'),
      mark('Abdômen com grandes depósitos de gordura.'),
    ],
  ],
};

export const MUSCLE_GRADES: { code: MuscleGrade; label: string; hint: string }[] = [
  { code: 'normal', label: mark('Normal'), hint: mark('Como apertar a maçã do rosto') },
  { code: 'leve', label: mark('Perda leve'), hint: mark('Como apertar a bochecha') },
  { code: 'moderado', label: mark('Perda moderada'), hint: mark('Como apertar o queixo') },
  { code: 'grave', label: mark('Perda grave'), hint: mark('Como apertar a testa') },
];

export function muscleGradeLabel(code: string | null | undefined): string | null {
  return MUSCLE_GRADES.find((g) => g.code === code)?.label ?? null;
}

/** The dog's drawn cross-sections: muscle thickness by grade and their captions. */
export const DOG_SECTION: Record<MuscleGrade, { factor: number; label: string }> = {
  normal: { factor: 1, label: mark('Normal') },
  leve: { factor: 0.72, label: mark('Perda leve') },
  moderado: { factor: 0.45, label: mark('Perda moderada') },
  grave: { factor: 0.18, label: mark('Perda severa') },
};

export const MUSCLE_REGIONS: { code: MuscleRegion; label: string }[] = [
  { code: 'temporal', label: mark('Ossos temporais') },
  { code: 'escapula', label: mark('Escápulas') },
  { code: 'lombar', label: mark('Ossos lombares') },
  { code: 'pelvico', label: mark('Ossos pélvicos') },
];

/** The muscle figures' sizes (px) and where the four points sit (percent of width, height). */
export const MUSCLE_FIGURE: Record<
  Species,
  { width: number; height: number; points: Record<MuscleRegion, [number, number]> }
> = {
  cao: {
    width: 566,
    height: 374,
    points: { temporal: [79, 14], escapula: [66, 40], lombar: [38, 32], pelvico: [19, 40] },
  },
  gato: {
    width: 452,
    height: 280,
    points: { temporal: [86, 15], escapula: [72, 38], lombar: [49, 30], pelvico: [31, 40] },
  },
};

/** The measurement guide's marks on the same figures (px). */
export const MEASURE_GUIDE: Record<
  Species,
  {
    ellipse: { cx: number; cy: number; rx: number; ry: number };
    patella: [number, number];
    calcaneus: [number, number];
    circumference: string;
  }
> = {
  cao: {
    ellipse: { cx: 126, cy: 184, rx: 17, ry: 60 },
    patella: [90, 260],
    calcaneus: [52, 305],
    circumference: mark('Circunferência pélvica'),
  },
  gato: {
    ellipse: { cx: 282, cy: 122, rx: 14, ry: 52 },
    patella: [156, 178],
    calcaneus: [130, 219],
    circumference: mark('Circunferência torácica (9ª costela)'),
  },
};

export const FAT_CLASS_LABELS: Record<FatClass, string> = {
  abaixo: mark('Abaixo do ideal'),
  ideal: mark('Ideal'),
  acima: mark('Acima do ideal'),
  obeso: mark('Obeso'),
};

/**
 * Reference charts, opened on their publishers' own pages (the charts are
 * theirs; the application links to them rather than shipping copies).
 */
export const REFERENCE_CHARTS: {
  heading: string;
  links: { label: string; url: string; credit?: string }[];
}[] = [
  {
    heading: mark('Tabelas oficiais da WSAVA (PDF):'),
    links: [
      {
        label: mark('Escore corporal (cão)'),
        url: 'https://wsava.org/global-guidelines/global-nutrition-guidelines/',
      },
      {
        label: mark('Massa muscular (cão)'),
        url: 'https://wsava.org/global-guidelines/global-nutrition-guidelines/',
      },
      {
        label: mark('Escore corporal (gato)'),
        url: 'https://wsava.org/global-guidelines/global-nutrition-guidelines/',
      },
      {
        label: mark('Massa muscular (gato, em espanhol)'),
        url: 'https://wsava.org/global-guidelines/global-nutrition-guidelines/',
      },
    ],
  },
  {
    heading: mark('Outras tabelas (PDF):'),
    links: [
      {
        label: mark('Escore corporal (gato, em inglês)'),
        url: 'https://www.purinainstitute.com/centresquare/nutritional-and-clinical-assessment/body-condition-score',
        credit: 'Purina Institute',
      },
    ],
  },
];
