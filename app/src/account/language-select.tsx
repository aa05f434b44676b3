import { language, setLanguage, t } from '../lib/translate';
import { SelectField } from '../ui/field';

/** "Idioma": switching reloads the page in the chosen language. */
export function LanguageSelect({ className }: { className?: string }) {
  return (
    <SelectField
      className={className}
      label={t('Idioma')}
      value={language()}
      options={[
        { value: 'pt', label: 'Português' },
        { value: 'es', label: 'Español' },
      ]}
      onChange={(e) => setLanguage(e.target.value === 'es' ? 'es' : 'pt')}
    />
  );
}
